#pragma once
// The two handlers every skinned control falls back to. HandleSkinCommand is
// the common receiver of the skin message for one skin data: it answers in
// Message.Result and returns true when the command is fully answered (the
// caller must not pass it on). HandleCommonMessage treats the ordinary
// messages every skinned control treats alike; it returns true only for
// WM_UPDATEUISTATE of a skinned control (the caller swallows it) and never
// calls a window procedure itself.
//
//   void TMyControl::WndProc(TMessage& m) {
//       if (HandleCommonMessage(m, skinData_)) return;
//       inherited::WndProc(m);
//   }

struct TMessage;
class TsCommonData;

bool HandleSkinCommand(TMessage& message, TsCommonData* skinData);
bool HandleCommonMessage(TMessage& message, TsCommonData* skinData);
