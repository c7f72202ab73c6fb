// What a validate edit publishes: the edit's own settings, the extended
// edit's alignment, clipboard rights, disabled colours, caret, flat look and
// password character, and its format, bounds, critical points, raw text and
// events. The raw text (EditText) is what a form stores; Value is not stored.

#include "controls/XcValidateEdit.h"
#include "platform/rtl/ClassInfo.h"

// The custom class publishes nothing itself, leaving each descendant to choose what to expose;
// TXcValidateEdit below does so.
RTL_PUBLISHED_NONE(TXcCustomValidateEdit);

RTL_PUBLISHED(TXcValidateEditDataConnector, c) {
    using P = TXcValidateEditDataConnector;
    c.Property("DataField", &P::DataField, &P::SetDataField);
    // Left out of the form while it is Empty, the state of a variant never assigned. Null is a
    // different state and is stored.
    c.Property("NullValue", &P::NullValue, &P::SetNullValue).Stored(&P::IsNullValueStored);
}

// A property equal to its Default is not written to the form and comes back from the constructor
// instead. A default here must therefore match what a new edit starts with, such as dfInteger,
// AutoAlignment on and DecimalPlaces 0; changing one side alone would alter the forms already
// saved.
RTL_PUBLISHED(TXcValidateEdit, c) {
    using E = TXcValidateEdit;
    // Right is what the constructor sets. A text format with AutoAlignment on moves the edit to
    // the left, which then differs from the default and is stored.
    c.Property("Alignment", &E::Alignment, &E::SetAlignment).Default(taRightJustify);
    c.Property("AllowEmpty", &E::AllowEmpty, &E::SetAllowEmpty).Default(false);
    c.Property("AutoAlignment", &E::AutoAlignment, &E::SetAutoAlignment).Default(true);
    c.Property("AutoSelect", &E::AutoSelect, &E::SetAutoSelect).Default(true);
    c.Property("AutoSize", &E::AutoSize, &E::SetAutoSize).Default(true);
    c.Property("BorderStyle", &E::BorderStyle, &E::SetBorderStyle).Default(kSingleBorder);
    c.Property("CharCase", &E::CharCase, &E::SetCharCase).Default(ecNormal);
    c.Property("Caret", &E::Caret, &E::SetCaret);
    // Stored only in the formats where the user supplies the characters; in others
    // SetDisplayFormat derives them.
    c.Property("CheckChars", &E::CheckChars, &E::SetCheckChars).Stored(&E::IsCheckCharsStored);
    c.Property("ClipboardCommands", &E::ClipboardCommands, &E::SetClipboardCommands)
        .Default(TXcClipboardCommands{caCopy, caCut, caPaste, caClear, caUndo});
    c.Property("CriticalPoints", &E::CriticalPoints, &E::SetCriticalPoints);
    // Has no setter: the connector belongs to the edit, and its own properties are what can be
    // set.
    c.Property("DataConnector", &E::ValidateDataConnector);
    c.Property("DecimalPlaces", &E::DecimalPlaces, &E::SetDecimalPlaces).Default(0u);
    c.Property("DisabledColor", &E::DisabledColor, &E::SetDisabledColor).OfType(TColorTypeInfo()).Default(clWindow);
    c.Property("DisabledTextColor", &E::DisabledTextColor, &E::SetDisabledTextColor)
        .OfType(TColorTypeInfo())
        .Default(clGrayText);
    c.Property("DisplayFormat", &E::DisplayFormat, &E::SetDisplayFormat).Default(dfInteger);
    c.Property("DisplayPrefix", &E::DisplayPrefix, &E::SetDisplayPrefix);
    c.Property("DisplaySuffix", &E::DisplaySuffix, &E::SetDisplaySuffix);
    // The setter runs a full write while loading, and Loaded writes the text once more when all
    // settings are known.
    c.Property("EditText", &E::EditText, &E::SetEditText);
    c.Property("Flat", &E::Flat, &E::SetFlat).Default(false);
    c.Property("HasMaxValue", &E::HasMaxValue, &E::SetHasMaxValue).Default(false);
    c.Property("HideSelection", &E::HideSelection, &E::SetHideSelection).Default(true);
    c.Property("HasMinValue", &E::HasMinValue, &E::SetHasMinValue).Default(false);
    // Choosing dfYear sets 4, which differs from this default and is stored.
    c.Property("MaxLength", &E::MaxLength, &E::SetMaxLength).Default(0);
    c.Property("MaxValue", &E::MaxValue, &E::SetMaxValue);
    c.Property("MinValue", &E::MinValue, &E::SetMinValue);
    c.Property("ParentFlat", &E::ParentFlat, &E::SetParentFlat).Default(true);
    c.Property("PasswordChar", &E::PasswordChar, &E::SetPasswordChar).Stored(&E::IsPasswordCharStored);
    c.Property("ReadOnly", &E::ReadOnly, &E::SetReadOnly).Default(false);
    c.Property("TabStop", &E::TabStop, &E::SetTabStop).Default(true);
    c.Property("TrimDecimals", &E::TrimDecimals, &E::SetTrimDecimals).Default(false);
    // Still readable and writable by name, but a stored copy would only repeat EditText and write
    // the value a second time on loading.
    c.Property("Value", &E::Value, &E::SetValue).Stored(false);
    c.Property("ZeroEmpty", &E::ZeroEmpty, &E::SetZeroEmpty).Default(false);
    // The events are public members, so one member pointer serves for both reading and writing.
    c.Property("OnChange", &E::OnChange, &E::OnChange);
    c.Property("OnCustomValidate", &E::OnCustomValidate, &E::OnCustomValidate);
    c.Property("OnDecimalRounding", &E::OnDecimalRounding, &E::OnDecimalRounding);
    c.Property("OnIsValid", &E::OnIsValid, &E::OnIsValid);
    c.Property("OnValueChanged", &E::OnValueChanged, &E::OnValueChanged);
}
