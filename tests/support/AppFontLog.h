// The application-font calls a watermark makes, logged with what they were given: realising
// answers a chosen font value (0: none), releasing clears the value, and the text is a marker
// rectangle (10, 10)-(20, 20), so that a listing shows where the watermark lands.
#pragma once

#include "command/GGraphicBundle.h"
#include "command/GRectangleGraphic.h"
#include "driver/GAppFontRequest.h"
#include "image/GRGBColor.h"
#include "media/GMedia.h"

#include <cstdint>
#include <string>
#include <vector>

// Answers an application-font realise, make or release request and records it in the same step.
// LoggedAppFonts lays these answers over a job class by forwarding its overrides straight here.
// The calls list holds all three kinds in the order they came, while the other lists grow with one
// kind only, so their indexes do not match those of calls. The value of fontAnswer at the time of
// a realise decides what that realise yields.
struct AppFontLog {
    struct Call {
        std::string operation; // "realize", "make", "release"
        std::uint32_t value = 0;
    };

    std::uint32_t logRealize(const GAppFontRequest& request, GPoint direction,
                             const std::uint8_t*& physicalFont) {
        requests.push_back(request);
        directions.push_back(direction);
        calls.push_back({"realize", fontAnswer});
        // The pointer leads into this object, so it is good only while the log lives; with
        // fontAnswer 0 it is null.
        physicalFont = fontAnswer != 0 ? physicalFontBytes : nullptr;
        return fontAnswer;
    }
    std::uint32_t logRelease(std::uint32_t& value) {
        // Logged before the clearing, so the entry keeps the value given: releasing 7 records 7
        // and leaves the caller with 0.
        calls.push_back({"release", value});
        value = 0;
        return 0;
    }
    GCommand* logMake(const std::string& text, std::uint32_t value,
                      const std::uint8_t* physicalFont, const GRGBColor& colour,
                      const GMedia& media, std::uint8_t charSet) {
        calls.push_back({"make", value});
        texts.push_back(text);
        colours.push_back(colour);
        charSets.push_back(charSet);
        // Compares addresses, not bytes: true only for the pointer that realising handed out. Each
        // make overwrites the flag, so it tells about the last one.
        madeWithFont = physicalFont == physicalFontBytes;
        mediaWidths.push_back(media.paperSize().x);
        return new GRectangleGraphic({10, 10, 20, 20}, new GGraphicBundle(), 0);
    }

    std::vector<std::string> operations() const {
        std::vector<std::string> names;
        for (const Call& call : calls) {
            names.push_back(call.operation);
        }
        return names;
    }

    std::uint32_t fontAnswer = 7;
    std::uint8_t physicalFontBytes[4] = {1, 2, 3, 4};
    std::vector<Call> calls;
    std::vector<GAppFontRequest> requests;
    std::vector<GPoint> directions;
    std::vector<std::string> texts;
    std::vector<GRGBColor> colours;
    std::vector<std::uint8_t> charSets;
    std::vector<std::int16_t> mediaWidths;
    bool madeWithFont = false;
};

// The job's three application-font slots answered by the log.
template <class Job> class LoggedAppFonts : public Job, public AppFontLog {
public:
    // The overrides need Job to declare these three as virtual functions with matching signatures,
    // or the template does not compile when instantiated.
    std::uint32_t realizeAppFont(const GAppFontRequest& request, GPoint direction,
                                 const std::uint8_t*& physicalFont) override {
        return logRealize(request, direction, physicalFont);
    }
    std::uint32_t releaseAppFont(std::uint32_t& value) override { return logRelease(value); }
    GCommand* makeAppFontText(const std::string& text, std::uint32_t value,
                              const std::uint8_t* physicalFont, const GRGBColor& colour,
                              const GMedia& media, std::uint8_t charSet) override {
        return logMake(text, value, physicalFont, colour, media, charSet);
    }
};
