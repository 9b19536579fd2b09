/*
 * Drives the 32-bit call thunks from end to end: a library is loaded by name, a procedure is
 * looked up in it, and the procedure is called with far references that are turned into flat
 * pointers on the way. The calls go in that order, since each needs the handle that the one before
 * it returned. What the procedure did is seen in the platform's list of message boxes, and refused
 * calls are seen by a zero answer.
 */
#include "platform/win16/GenericThunks.h"
#include "platform/win16/MessageBoxes.h"
#include "platform/win16/MessageRecords.h"

#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

using GenericThunks = PlatformTest;

TEST_F(GenericThunks, MessageBoxAGetsItsTextsAsFlatPointersAndThe32BitType) {
    const DWORD user32 = LoadLibraryEx32W("user32", 0, 0);
    ASSERT_NE(user32, 0u);
    const DWORD procedure = GetProcAddress32W(user32, "MessageBoxA");
    ASSERT_NE(procedure, 0u);
    char text[] = "Tekst";
    char caption[] = "Tytuł";
    const ScopedFarReference textReference(text, kSegmentedPointerKind, sizeof text);
    const ScopedFarReference captionReference(caption, kSegmentedPointerKind, sizeof caption);
    addMessageBoxAnswer(IDNO);
    // The mask 6 is binary 0110: of the four arguments the two in the middle, text and caption,
    // are converted, while owner and type pass as plain numbers.
    EXPECT_EQ(CallProcEx32W(4, 6, procedure,
                            {9, DWORD(textReference.lParam()), DWORD(captionReference.lParam()),
                             MB_YESNO | 0x180000u}),
              DWORD(IDNO));
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].owner, 9);
    EXPECT_EQ(messageBoxes()[0].text, "Tekst");
    EXPECT_EQ(messageBoxes()[0].caption, "Tytuł");
    // 0x180000 lies above bit 15, so this fails if the type is cut to 16 bits on the way.
    EXPECT_EQ(messageBoxes()[0].style, MB_YESNO | 0x180000u);
    EXPECT_EQ(FreeLibrary32W(user32), 1);
    EXPECT_EQ(FreeLibrary32W(user32), 0) << "no longer loaded";
    EXPECT_EQ(GetProcAddress32W(user32, "MessageBoxA"), 0u);
}

TEST_F(GenericThunks, WhatCannotBeFoundOrConvertedAnswersZero) {
    EXPECT_EQ(LoadLibraryEx32W("KERNEL32", 0, 0), 0u);
    EXPECT_EQ(LoadLibraryEx32W(nullptr, 0, 0), 0u);
    const DWORD user32 = LoadLibraryEx32W("USER32", 0, 0);
    EXPECT_EQ(GetProcAddress32W(user32, "messageboxa"), 0u) << "procedure names keep their case";
    const DWORD procedure = GetProcAddress32W(user32, "MessageBoxA");
    char text[] = "Tekst";
    FARREF stale = 0;
    {
        // Only the reference ends with this block, the text lives on, so the zero below is due to
        // the reference and not to the memory behind it.
        const ScopedFarReference reference(text, kSegmentedPointerKind, sizeof text);
        stale = FARREF(reference.lParam());
    }
    const ScopedFarReference foreign(text, kMessageTextKind, sizeof text);
    EXPECT_EQ(CallProcEx32W(4, 6, procedure, {0, stale, 0, 0}), 0u) << "a stale pointer";
    EXPECT_EQ(CallProcEx32W(4, 6, procedure, {0, DWORD(foreign.lParam()), 0, 0}), 0u)
        << "a reference of another kind";
    EXPECT_EQ(CallProcEx32W(4, 6, procedure, {0, 0, 0}), 0u) << "fewer arguments than counted";
    EXPECT_EQ(CallProcEx32W(4, 6, 77, {0, 0, 0, 0}), 0u) << "no such procedure";
    // Shows that the refused calls stopped before the procedure, rather than showing a box and
    // answering 0 afterwards.
    EXPECT_TRUE(messageBoxes().empty());
}

} // namespace
