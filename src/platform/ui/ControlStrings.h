/*
 * Message texts as compile-time records, each pairing a number with a UTF-16 text, and one table
 * of pointers that lets code walk them all. The records are inline, so every file that includes
 * them shares one object per text and the pointers agree everywhere.
 */
#pragma once
// Texts of the control classes (resource strings 0xE010-0xE03F).

#include "platform/rtl/ResourceStrings.h"

// The %s needs one string argument when the text is formatted.
inline constexpr TResStringRec SParentRequired{0xE010, u"Control '%s' has no parent window"};
inline constexpr TResStringRec SControlParentSetToSelf{0xE011, u"A control cannot have itself as its parent"};
inline constexpr TResStringRec SWindowCreate{0xE012, u"Error creating window"};
inline constexpr TResStringRec SWindowClass{0xE013, u"Error creating window class"};
inline constexpr TResStringRec SCannotFocus{0xE014, u"Cannot focus a disabled or invisible window"};
inline constexpr TResStringRec SCannotShowModal{0xE015, u"Cannot make a visible window modal"};
// The %d needs one integer argument.
inline constexpr TResStringRec SListIndexError{0xE016, u"List index out of bounds (%d)"};
inline constexpr TResStringRec SCannotDragForm{0xE017, u"Cannot drag a form"};
inline constexpr TResStringRec SMenuReinserted{0xE018, u"Menu inserted twice"};
inline constexpr TResStringRec SMenuIndexError{0xE019, u"Menu index out of range"};
inline constexpr TResStringRec SNoMDIForm{0xE01A, u"Cannot create form. No MDI forms are currently active"};
inline constexpr TResStringRec SScrollBarRange{0xE01B, u"Scrollbar property out of range"};
inline constexpr TResStringRec SMaskEditErr{0xE01C, u"Invalid input value.  Use escape key to abandon changes"};

// Filled by hand: a new text left out here still compiles but is missed by a walk over the table.
inline constexpr const TResStringRec* kControlStrings[] = {
    &SParentRequired, &SControlParentSetToSelf, &SWindowCreate, &SWindowClass,
    &SCannotFocus,    &SCannotShowModal,        &SListIndexError, &SCannotDragForm,
    &SMenuReinserted, &SMenuIndexError,         &SNoMDIForm,      &SScrollBarRange,
    &SMaskEditErr,
};
