// Whole jobs as a person sees them: the independent interpreter (PD_PDLRENDER, where it is
// found) renders the job into raw PBM pages, which this reader turns into black pixels, ink
// boxes and the page markers of the sample job (small filled squares).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

// The bytes of a file; empty when it cannot be read.
inline std::string fileContents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A box of pixels, right and bottom included.
struct PixelBox {
    int left = 0, top = 0, right = -1, bottom = -1;

    bool empty() const { return right < left || bottom < top; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    void add(int x, int y) {
        if (empty()) {
            left = right = x;
            top = bottom = y;
            return;
        }
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// What a filled area looks like, sampled every fifth pixel: its share of black pixels and,
// for the offsets of kTextureOffsets, the share of pixels equal to the one at that offset.
// Lines along an offset keep its share near 1; a pattern is told by the four shares.
struct Texture {
    double black = 0;
    double same[4] = {};
};
inline constexpr int kTextureOffsets[4][2] = {{8, 0}, {0, 8}, {8, 8}, {8, -8}};

// The texture of any pixel function over the box.
template <class Black> Texture textureOf(const PixelBox& box, Black black) {
    Texture texture;
    int samples = 0;
    for (int y = box.top; y <= box.bottom; y += 5) {
        for (int x = box.left; x <= box.right; x += 5) {
            ++samples;
            const bool here = black(x, y);
            texture.black += here;
            for (int i = 0; i < 4; ++i) {
                texture.same[i] +=
                    here == black(x + kTextureOffsets[i][0], y + kTextureOffsets[i][1]);
            }
        }
    }
    if (samples != 0) {
        texture.black /= samples;
        for (double& share : texture.same) {
            share /= samples;
        }
    }
    return texture;
}

// The texture of an 8 x 8 one-bit pattern (0 bits black) tiled with each bit scale pixels wide.
inline Texture patternTexture(const std::uint8_t (&rows)[8], int scale) {
    // Away from 0, so that every offset stays at non-negative pixels.
    return textureOf(PixelBox{64, 64, 703, 703}, [&](int x, int y) {
        return (rows[(y / scale) % 8] & (0x80 >> ((x / scale) % 8))) == 0;
    });
}

// Whether two textures agree within the tolerance in every share.
inline ::testing::AssertionResult texturesAgree(const Texture& seen, const Texture& expected,
                                                double tolerance) {
    bool agree = std::abs(seen.black - expected.black) <= tolerance;
    for (int i = 0; i < 4; ++i) {
        agree = agree && std::abs(seen.same[i] - expected.same[i]) <= tolerance;
    }
    if (agree) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "black " << seen.black << " (" << expected.black << "), same at offsets "
           << seen.same[0] << " " << seen.same[1] << " " << seen.same[2] << " " << seen.same[3]
           << " (" << expected.same[0] << " " << expected.same[1] << " " << expected.same[2] << " "
           << expected.same[3] << ")";
}

class RenderedPage {
public:
    // A raw PBM (P4) image; an empty page when the bytes are no such image.
    static RenderedPage fromPbm(const std::string& bytes) {
        RenderedPage page;
        std::size_t at = 2;
        int fields[2] = {};
        if (bytes.compare(0, 2, "P4") != 0) {
            return page;
        }
        for (int& field : fields) {
            while (at < bytes.size() &&
                   (std::isspace(static_cast<unsigned char>(bytes[at])) || bytes[at] == '#')) {
                if (bytes[at] == '#') {
                    at = bytes.find('\n', at);
                    if (at == std::string::npos) {
                        return page;
                    }
                }
                ++at;
            }
            std::size_t used = 0;
            try {
                field = std::stoi(bytes.substr(at, 12), &used);
            } catch (...) {
                return page;
            }
            at += used;
        }
        const std::size_t stride = (static_cast<std::size_t>(fields[0]) + 7) / 8;
        if (fields[0] <= 0 || fields[1] <= 0 ||
            bytes.size() < at + 1 + stride * static_cast<std::size_t>(fields[1])) {
            return page;
        }
        page.width_ = fields[0];
        page.height_ = fields[1];
        page.stride_ = stride;
        page.bits_ = bytes.substr(at + 1, stride * static_cast<std::size_t>(fields[1]));
        return page;
    }

    bool operator==(const RenderedPage&) const = default;
    int width() const { return width_; }
    int height() const { return height_; }
    bool black(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) {
            return false;
        }
        const auto byte = static_cast<unsigned char>(
            bits_[static_cast<std::size_t>(y) * stride_ + static_cast<std::size_t>(x) / 8]);
        return (byte & (0x80 >> (x % 8))) != 0;
    }

    Texture texture(const PixelBox& box) const {
        return textureOf(box, [this](int x, int y) { return black(x, y); });
    }

    // How many pixels of the box are black.
    int blackCount(const PixelBox& box) const {
        int count = 0;
        for (int y = box.top; y <= box.bottom; ++y) {
            for (int x = box.left; x <= box.right; ++x) {
                count += black(x, y) ? 1 : 0;
            }
        }
        return count;
    }

    // The black pixels inside the region, less those inside any of the boxes left out.
    PixelBox inkBox(const PixelBox& region, const std::vector<PixelBox>& leftOut = {}) const {
        PixelBox ink;
        for (int y = std::max(0, region.top); y <= std::min(height_ - 1, region.bottom); ++y) {
            for (int x = std::max(0, region.left); x <= std::min(width_ - 1, region.right); ++x) {
                if (black(x, y) &&
                    std::none_of(leftOut.begin(), leftOut.end(),
                                 [&](const PixelBox& b) { return b.contains(x, y); })) {
                    ink.add(x, y);
                }
            }
        }
        return ink;
    }

    // Filled squares whose side lies between the bounds (in pixels), black on at least 80 %
    // of their box: the page markers.
    std::vector<PixelBox> filledSquares(int smallest, int largest) const {
        std::vector<PixelBox> found;
        const auto isBlack = [this](int x, int y) { return black(x, y); };
        forEachComponent(isBlack, false, [&](const PixelBox& box, int count) {
            const bool sized = box.width() >= smallest && box.width() <= largest &&
                               box.height() >= smallest && box.height() <= largest;
            if (sized && count * 5 >= box.width() * box.height() * 4) {
                found.push_back(box);
            }
        });
        return found;
    }

    // Solid shapes at least `smallest` pixels wide and high: the boxes of the pixels whose
    // eight neighbours are black too, joined where they touch. Lines, text and dotted or
    // hatched fills leave none; bitmaps and filled boxes do.
    std::vector<PixelBox> solidShapes(int smallest) const {
        const auto solid = [this](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (!black(x + dx, y + dy)) {
                        return false;
                    }
                }
            }
            return true;
        };
        std::vector<PixelBox> found;
        forEachComponent(solid, true, [&](const PixelBox& box, int) {
            if (box.width() >= smallest && box.height() >= smallest) {
                found.push_back(box);
            }
        });
        return found;
    }

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    // Each connected set of the pixels that are members (joined through their four sides, or
    // their corners too), in reading order of its first pixel: its box and its pixel count.
    template <class Member, class Visit>
    void forEachComponent(Member member, bool corners, Visit visit) const {
        std::vector<char> seen(static_cast<std::size_t>(width_) * height_, 0);
        std::vector<std::pair<int, int>> stack;
        const auto take = [&](int x, int y) {
            if (x >= 0 && y >= 0 && x < width_ && y < height_ && seen[index(x, y)] == 0 &&
                member(x, y)) {
                seen[index(x, y)] = 1;
                stack.push_back({x, y});
            }
        };
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                if (seen[index(x, y)] != 0 || !member(x, y)) {
                    continue;
                }
                PixelBox box;
                int count = 0;
                take(x, y);
                while (!stack.empty()) {
                    const auto [px, py] = stack.back();
                    stack.pop_back();
                    box.add(px, py);
                    ++count;
                    for (int dy = -1; dy <= 1; ++dy) {
                        for (int dx = -1; dx <= 1; ++dx) {
                            if ((dx != 0 || dy != 0) && (corners || dx == 0 || dy == 0)) {
                                take(px + dx, py + dy);
                            }
                        }
                    }
                }
                visit(box, count);
            }
        }
    }

    int width_ = 0;
    int height_ = 0;
    std::size_t stride_ = 0;
    std::string bits_;
};

// The pages of the job file as the interpreter renders them at the resolution; empty without
// the interpreter (the caller skips then) or when it fails (a failure of the test).
inline std::optional<std::vector<RenderedPage>> renderJob([[maybe_unused]] const std::string& job,
                                                          [[maybe_unused]] int dpi) {
#ifdef PD_PDLRENDER
    static int calls = 0;
    const std::filesystem::path folder =
        testing::TempDir() + std::to_string(getpid()) + "-render-" + std::to_string(++calls);
    const std::string command = std::string(PD_PDLRENDER) + " " + job + " " + folder.string() +
                                " " + std::to_string(dpi) + " pbm > /dev/null 2>&1";
    std::vector<RenderedPage> pages;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        pages.push_back(RenderedPage::fromPbm(fileContents(file.string())));
    }
    std::filesystem::remove_all(folder, error);
    return pages;
#else
    return std::nullopt;
#endif
}
