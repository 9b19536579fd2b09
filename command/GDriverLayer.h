// What the command model needs of the driver layer, which is built on top of it: the registry
// key of a print driver and the driver filed under a key (a stored document start names its
// driver by key), the deletion of an output channel, and the reloading of a driver's per-job
// font file before held-back pages are replayed. The driver layer installs its
// implementation when the library starts; until then no driver is known.
#pragma once

#include <cstdint>
#include <string>

class GDriver;
class GPrintChannel;
class MJobServices;

class GDriverLayer {
public:
    virtual ~GDriverLayer();

    // The key under which the driver registry files the driver; 0 when none.
    virtual std::uint32_t driverKey(const MJobServices* driver) const = 0;
    // The print driver filed under the key, or null.
    virtual MJobServices* findPrintDriver(std::uint32_t key) const = 0;
    // Closes nothing: frees the channel through its own destructor.
    virtual void deleteChannel(GPrintChannel* channel) const = 0;
    // A new output channel (the caller owns it) from the first provider of any kind that makes
    // one for the driver and the output name; null when none does. By default none does.
    virtual GPrintChannel* createOutputChannel(MJobServices* driver,
                                               const std::string& outputName) const;
    // The channel operations, each answering the channel's 16-bit status (0 success). A layer
    // that makes no channels knows none: by default they answer 1 and no channel is usable.
    virtual std::uint16_t openChannel(GPrintChannel& channel,
                                      const std::string& documentName) const;
    virtual std::uint16_t pageBreak(GPrintChannel& channel) const;
    virtual std::uint16_t closeChannel(GPrintChannel& channel) const;
    virtual std::uint16_t abortChannel(GPrintChannel& channel) const;
    virtual bool isUsable(const GPrintChannel& channel) const;
    // Writes the bytes unchanged (a 16-bit count), ends a page of the spooler, and the count of
    // bytes written through the channel so far (0 by default).
    virtual std::uint16_t rawWrite(GPrintChannel& channel, const std::uint8_t* bytes,
                                   std::uint16_t count) const;
    // Starts a page of the spooler.
    virtual std::uint16_t startPage(GPrintChannel& channel) const;
    virtual std::uint16_t endPage(GPrintChannel& channel) const;
    virtual std::uint32_t bytesWritten(const GPrintChannel& channel) const;
    // The driver core of a print driver (its settings and application flags), or null; by
    // default none is known.
    virtual GDriver* driverCore(MJobServices* driver) const;
    // The encoding of the system's default ANSI code page as the print driver reports it (null:
    // no driver); by default 0, which converts nothing.
    virtual std::uint16_t systemCodePage(MJobServices* driver) const;
    // Asks the driver's per-job font store, when it has one, to load the font file (which it
    // does not do again when that file is its current one). By default no driver has a store.
    virtual void loadJobFontFile(MJobServices& driver, const std::string& fileName) const;

    // The installed layer, or null.
    static GDriverLayer* installed();
    // Installs a layer (null: none); it must outlive its installation.
    static void install(GDriverLayer* layer);
};
