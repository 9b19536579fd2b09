// Where a virtual input stream takes its bytes from: a caller's buffer or a file. A source
// that cannot give all the bytes of a read is failed from then on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class KitByteSource {
public:
    virtual ~KitByteSource();
    // Reads exactly count bytes; false (and failed) when fewer are left.
    virtual bool read(void* data, std::size_t count) = 0;
    // The read position, -1 when it cannot be told (the source is then failed).
    virtual std::int32_t position() = 0;

    bool failed() const { return failed_; }
    void setFailed() { failed_ = true; }

protected:
    bool failed_ = false;
};

// Reads a caller's buffer, which must outlive the source.
class KitBufferSource : public KitByteSource {
public:
    KitBufferSource(const void* buffer, std::size_t length);
    bool read(void* data, std::size_t count) override;
    std::int32_t position() override;
    std::size_t remaining() const { return length_ - pos_; }

private:
    const std::uint8_t* buffer_;
    std::size_t length_;
    std::size_t pos_ = 0;
};

// Reads a file opened for binary input.
class KitFileSource : public KitByteSource {
public:
    explicit KitFileSource(const std::string& name);
    ~KitFileSource() override;
    KitFileSource(const KitFileSource&) = delete;
    KitFileSource& operator=(const KitFileSource&) = delete;
    bool read(void* data, std::size_t count) override;
    std::int32_t position() override;

private:
    std::FILE* file_;
};
