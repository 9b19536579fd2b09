// A window of the property sheet that shows options: a property page or a modal detail
// dialog. It owns the wrappers of the options it shows, takes every message of its window
// through one dialog procedure, hands each to the wrapper owning the control concerned inside
// a change batch of the sheet's guardian (so the constraints run and every wrapper refreshes
// after a change), and answers context help from the wrappers' control tables.
#pragma once

#include "platform/win16/Win16Types.h"
#include "platform/win16/WindowValues.h"
#include "ui/GWrapperList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class GGuardian;
class GWrapper;

class GDialogBox {
public:
    // The far-reference kind of a table of {control id, help id} pairs handed to the help
    // system for the span of its call.
    static constexpr std::uint16_t kHelpTableKind = 0x4854;
    // The help button.
    static constexpr WORD kHelpButtonId = 998;

    // The value after the owner is not used by the base (pages pass their has-help flag).
    GDialogBox(std::uint16_t templateId, GGuardian& owner, std::int16_t unused,
               std::uint16_t helpContext);
    GDialogBox(const GDialogBox&) = delete;
    GDialogBox& operator=(const GDialogBox&) = delete;
    virtual ~GDialogBox();

    // Appends the wrapper and takes it over.
    virtual void addWrapper(GWrapper* wrapper);
    // Right-to-left reading on every child when the resource module is Hebrew or Arabic; then
    // each wrapper is attached and refreshed, in list order.
    virtual void onInitDialog();
    virtual void refreshAll(std::int16_t force);
    // One change batch: the message to the wrapper owning the control (none: nothing), then
    // endChanges with its answer.
    virtual std::int16_t dispatchToControlId(std::int16_t id, UINT message, WORD wParam,
                                             LONG lParam);
    virtual std::int16_t dispatchToControl(platform::HWND control, UINT message, WORD wParam,
                                           LONG lParam);
    // One change batch: the message to every wrapper, their answers ORed.
    virtual std::int16_t broadcast(UINT message, WORD wParam, LONG lParam);
    virtual std::int16_t dialogProc(UINT message, WORD wParam, LONG lParam);
    virtual platform::HWND window() const { return window_; }
    // The help system over the item with the help-id array, else with the table of the wrapper
    // owning the item that names a topic; 1 when help was asked for.
    virtual std::int16_t showContextHelp(platform::HWND item, UINT command);
    virtual GWrapper* findWrapperByWindow(platform::HWND window) const;
    virtual GWrapper* findWrapperWithHelp(platform::HWND window) const;
    // Merges every wrapper's control table into pairs {control id, help id} ended by {0, 0};
    // the array stays absent when it cannot be allocated.
    virtual void buildHelpIdArray();
    virtual void setWindow(platform::HWND window) { window_ = window; }
    // Ends a batch: with a change, or a guardian left dirty, the constraints run and every
    // wrapper refreshes; then the guardian's batch ends and its dirty flag clears. 0.
    virtual std::int16_t endChanges(std::int16_t changed);

    // The help-id array as 32-bit values (pairs), null before it is built; its value count.
    const std::int32_t* helpIdArray() const { return helpIds_.get(); }
    std::size_t helpIdCount() const { return helpIdCount_; }
    std::uint16_t templateId() const { return templateId_; }
    std::uint16_t helpContext() const { return helpContext_; }
    const std::string& helpFilePath() const { return helpFilePath_; }
    GGuardian& owner() const { return owner_; }
    const GWrapperList& wrappers() const { return wrappers_; }

protected:
    // The help system's topic of the whole dialog.
    void showDialogHelp() const;

private:
    GGuardian& owner_;
    std::uint16_t templateId_;
    std::unique_ptr<std::int32_t[]> helpIds_;
    std::size_t helpIdCount_ = 0;
    std::uint16_t helpContext_;
    platform::HWND window_ = 0;
    std::string helpFilePath_;
    GWrapperList wrappers_;
};
