// Where the byte stream of a job goes. States: closed, open, in page and finished; an
// operation in the wrong state answers 1 and changes nothing. Every operation answers a 16-bit
// status, 0 for success.
#pragma once

#include <cstdint>
#include <string>

class GPrintChannel {
public:
    static constexpr std::int16_t kClosed = 0;
    static constexpr std::int16_t kOpen = 1;
    static constexpr std::int16_t kInPage = 2;
    static constexpr std::int16_t kFinished = 3;

    explicit GPrintChannel(const std::string& name);
    GPrintChannel(const GPrintChannel&) = delete;
    GPrintChannel& operator=(const GPrintChannel&) = delete;
    // Ends the page and closes, as state changes only: no output happens here.
    virtual ~GPrintChannel();

    // Closed -> open.
    virtual std::uint16_t open(const std::string& title);
    // Open -> in page; 0 when in page already.
    virtual std::uint16_t startPage();
    // 0 when open or in page.
    virtual std::uint16_t newPage();
    // Starts a page when open, then hands the bytes to rawWrite; `written` receives the count.
    virtual std::uint16_t write(const std::string& bytes, std::uint32_t& written);
    virtual std::uint16_t rawWrite(const void* data, std::uint16_t length,
                                   std::uint16_t& written) = 0;
    // In page -> open; 0 when open.
    virtual std::uint16_t endPage();
    // Ends the page when in page, then open -> closed.
    virtual std::uint16_t close();
    // Ends the page and closes where that applies; the channel is finished afterwards. The
    // status of the last step taken, 0 when none.
    virtual std::uint16_t abort();
    virtual bool isUsable() const = 0;

    bool isOpen() const { return state_ == kOpen || state_ == kInPage; }
    std::int16_t state() const { return state_; }
    std::uint32_t bytesWritten() const { return bytesWritten_; }
    const std::string& name() const { return name_; }

protected:
    // The start of every raw write: clears the count and starts a page when open. True when in
    // page, so the bytes can go out; a raw write answers 1 otherwise.
    bool beginRawWrite(std::uint16_t& written);
    void setState(std::int16_t state) { state_ = state; }
    void resetBytesWritten() { bytesWritten_ = 0; }
    void addBytesWritten(std::uint32_t count) { bytesWritten_ += count; }

private:
    std::uint32_t bytesWritten_ = 0;
    std::string name_;
    std::int16_t state_ = kClosed;
};
