// The base of every page filter that holds a document back (store and forward): each page is
// kept in a record file of its own in the temporary directory, with a companion font file;
// the commands are swallowed while the document is held, and at the document end (or the end
// of a manual-duplex first half) one output composite leaves: the document start, the held
// pages in the order the filter chooses, and the document end. The peripherals downstream read
// each page back from its store.
//
// Held pages are never lost: a store or font file that fails while pages are held answers
// status 2, which makes the driver abort the job; the stores are discarded and their files go
// with them. One output composite holds at most kMaxPages pages.
//
// File names are the platform's: the page file is the temporary directory, a backslash, the
// stem and the extension; the record store works on the host file behind it. Key = driver key XOR
// the filter's page counter; stem = the key in lowercase hex without leading zeros. A stem whose
// files another live store of this process holds is taken as stem "-" n with the first free n from
// 1, for both files. A store lives as long as its page file is there: one that left with an
// earlier document may still be on its way downstream when the next document begins.
//
// Stored form: the peripheral part and a version word (1; read, its value ignored). Nothing of a
// job is stored; a copy takes the peripheral part and starts idle.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "command/GCommandComposite.h"
#include "command/GCommandCompositeOnDisk.h"
#include "command/GPeripheral.h"

class MJobServices;

class GPageStoreFilter : public GPeripheral {
public:
    // Status of a failed page store or font file.
    static constexpr std::uint16_t kStoreFailed = 2;
    // Pages one output composite takes besides its document start and end.
    static constexpr std::uint16_t kMaxPages = 8125;
    // Traits while a document is held.
    static constexpr std::uint32_t kHoldingTraits = 4;

    GPageStoreFilter(std::string pageExtension, std::string fontExtension);
    GPageStoreFilter(std::string name, GState* defaultState, GConfiguration* configuration,
                     std::int32_t attributeId, std::string pageExtension,
                     std::string fontExtension);
    // A copy holds no stores: those belong to the job of the original.
    GPageStoreFilter(const GPageStoreFilter& other);
    GPageStoreFilter& operator=(const GPageStoreFilter&) = delete;
    ~GPageStoreFilter() override;

    static constexpr std::uint32_t kStoredVersion = 1;

    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    // Peripheral equality of two filters of one class.
    bool isEqualTo(const MPersistent& other) const override;

    GCommandPtr processCommand(GCommandPtr command) override;
    GCommandPtr filterCommand(GCommandPtr command) override;
    // A holder neither merges nor re-emits state sets.
    void applyAttributeSet(GState*) override {}
    void emitAttributeSet(std::int32_t) override {}
    std::uint32_t pipelineTraits() const override;

    // The stem and the paths of the last page begun.
    const std::string& pageKeyText() const { return pageKeyText_; }
    const std::string& pageFilePath() const { return pageFilePath_; }
    const std::string& fontFilePath() const { return fontFilePath_; }
    std::uint16_t storedPageCount() const { return storedPageCount_; }
    bool isHolding() const { return inDocument_ != 0; }

    // The stem of a key: lowercase hex without leading zeros.
    static std::string keyText(std::uint32_t key);

protected:
    // Begins the document held (0) with the document start, or answers 2 (no driver).
    std::uint16_t beginDocument(GDocumentStart& start);
    // Opens the page's store named by the driver key XOR the counter; 0 or 2.
    std::uint16_t beginPageStore(GPageStart& start, std::uint32_t counter);
    // Stores the page end, appends the store to the held pages and saves the fonts; 0 or 2.
    std::uint16_t endPageStore(GPageEnd& end);
    // The held pages go into the output composite in the filter's order, then the command
    // that ends the document (or its first half); the document is no longer held.
    std::uint16_t finishDocument(GCommand& endCommand);
    // Empties everything held, removes the files and deactivates the filter.
    void discardStores();
    // Appends a whole page to the held pages; false (and the stores discarded) beyond the
    // limit.
    bool holdPage(GCommandPtr page);
    // The order in which the held pages leave: by default as they arrived.
    virtual void insertPages(GCommandComposite& output, std::list<GCommandPtr>& pages);

    // The commands the output composite takes the place of: the document end and the first
    // half of a manual-duplex job.
    virtual bool releasesOutputAt(const GCommand& command) const;
    // A blank page: a page start on a copy of the settings (an empty page set for none) and a
    // page end, object ids 0.
    static GCommandPtr blankPage(const GState* settings);
    // A copy of the settings of the first held page's start, read from its store; null when
    // nothing is held or the page has none.
    GCountedSmrtPtr<GState> firstHeldPageSettings() const;
    bool hasOutput() const { return output_.get() != nullptr; }
    // A filter that sends its pages in parts assembles each part itself: a new, empty output
    // composite in place of any earlier one, members added one by one (false, and the stores
    // discarded, when the composite refuses one), and the end of holding once the document end
    // is in it.
    void renewOutput();
    bool addToOutput(GCommand& command);
    void endHolding();
    // Runs once a page's store is open and named, before its page start is stored; false
    // fails the page (the stores are discarded).
    virtual bool pageStoreOpened() { return true; }
    // The output composite while a document is held or its output waits to leave.
    GCommandComposite* heldOutput() const { return output_.get(); }
    // Runs on a whole page that arrives inside an incoming composite, before it is held; the
    // answer is how often the page is held (once by default).
    virtual std::uint16_t prepareIncomingPage(GCommand&) { return 1; }
    // A job the manual duplex filter takes (1123 = 1 in the job settings): the holders behind
    // it stand aside.
    static bool takenByManualDuplex(const GState* jobSettings);
    // Setting 308 of the driver's printer configuration is non-zero.
    static bool duplexUnitInstalled(const MJobServices* driver);

    // Changes the first command of the class in a held page: in a page store it is read back,
    // changed and written in place of the stored one; in memory the first met, depth first, is
    // changed. False when the store failed.
    template <class Command, class Edit> static bool editPageCommand(GCommand& page, Edit edit) {
        if (page.isA() != GCommandCompositeOnDisk::kClassId) {
            if (auto* command = static_cast<Command*>(firstInMemory(page, Command::kClassId))) {
                edit(*command);
            }
            return true;
        }
        auto& store = static_cast<GCommandCompositeOnDisk&>(page);
        GCountedSmrtPtr<MPersistent> found = store.findByClassIdShared(Command::kClassId);
        if (auto* command = dynamic_cast<Command*>(found.get())) {
            edit(*command);
            store.replaceSharedByClassId(Command::kClassId, found);
        }
        const bool stored = store.error() == 0;
        if (stored) {
            store.close();
        }
        return stored;
    }
    static MPersistent* firstInMemory(const MPersistent& page, std::uint16_t classId);

    MJobServices* documentDriver() const { return documentDriver_; }
    std::list<GCommandPtr>& storedPages() { return storedPages_; }

private:
    template <class In> bool restorePart(In& in);
    // One page-finding walk over a composite that arrives while nothing is open.
    GCommandPtr takePages(GCommandPtr composite);
    void walkMembers(GCommand& composite, GCommandPtr& answer, bool& taken);
    GCommandPtr endOpenPageFirst(GCommandPtr command);
    // Gives up the names claimed; with keepLiveStores those whose page file is still there
    // stay claimed, since a store of an earlier document may live on downstream.
    void releaseNames(bool keepLiveStores);
    bool storeInCurrent(const GCommandPtr& command);

    std::string pageExtension_;
    std::string fontExtension_;
    std::string temporaryDirectory_;
    // The host directory behind it.
    std::string temporaryHost_;
    std::string pageKeyText_;
    std::string pageFilePath_;
    std::string fontFilePath_;
    // The host file behind the font-file path.
    std::string fontHostName_;
    std::list<GCommandPtr> storedPages_;
    std::uint16_t storedPageCount_ = 0;
    GCountedSmrtPtr<GCommandCompositeOnDisk> currentStore_;
    GCountedSmrtPtr<GCommandComposite> output_;
    MJobServices* documentDriver_ = nullptr;
    std::int16_t inDocument_ = 0;
    // Commands that arrived between pages and join the next page's store.
    std::vector<GCommandPtr> pendingBetweenPages_;
    // The page and font file names this filter has claimed in the process-wide registry.
    struct ClaimedNames {
        std::string page;
        std::string font;
    };
    std::vector<ClaimedNames> claimedNames_;
};
