// Where a virtual output stream puts its bytes: a caller's buffer, a growing vector, or a file.
// A sink that cannot take all the bytes of a write is failed from then on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class KitByteSink {
public:
    virtual ~KitByteSink();
    // Appends bytes at the write position; false (and failed) when they do not all fit.
    virtual bool write(const void* data, std::size_t count) = 0;
    // The write position, -1 when it cannot be told (the sink is then failed).
    virtual std::int32_t position() = 0;
    // Moves the write position; false (and failed) when impossible.
    virtual bool seek(std::int32_t offset) = 0;

    bool failed() const { return failed_; }
    void setFailed() { failed_ = true; }

protected:
    bool failed_ = false;
};

// Writes into a caller's buffer of fixed capacity.
class KitBufferSink : public KitByteSink {
public:
    KitBufferSink(void* buffer, std::size_t capacity);
    bool write(const void* data, std::size_t count) override;
    std::int32_t position() override;
    bool seek(std::int32_t offset) override;
    // The end of what was written (the highest write position reached).
    std::size_t length() const { return length_; }

private:
    std::uint8_t* buffer_;
    std::size_t capacity_;
    std::size_t pos_ = 0;
    std::size_t length_ = 0;
};

// Collects the bytes in a vector that grows as needed.
class KitVectorSink : public KitByteSink {
public:
    bool write(const void* data, std::size_t count) override;
    std::int32_t position() override;
    bool seek(std::int32_t offset) override;
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// Writes a file, which is created or truncated at construction.
class KitFileSink : public KitByteSink {
public:
    explicit KitFileSink(const std::string& name);
    ~KitFileSink() override;
    KitFileSink(const KitFileSink&) = delete;
    KitFileSink& operator=(const KitFileSink&) = delete;
    bool write(const void* data, std::size_t count) override;
    std::int32_t position() override;
    bool seek(std::int32_t offset) override;

private:
    std::FILE* file_;
};
