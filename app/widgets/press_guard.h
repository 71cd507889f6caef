#pragma once
// Presses that were not meant for what they land on. One filter on the
// application, installed as it starts, so every list, card, button and sheet
// of every window gets the same rules:
//
// - The rest of a gesture (the second press of a double click, or another
//   press within the double-click time at the same point) reaches only the
//   widget its first press reached. The next card that moved up under the
//   pointer, or the page under a sheet that closed on the first click, gets
//   nothing, nor the release that ends the press.
// - A release whose press went to a widget that is gone (a sheet closed on the
//   press) reaches nothing either.
// - A widget that moved or appeared under a pointer that stayed where it last
//   pressed something else takes no press there for kSettleMs.
// - A gesture starts at most one write (claimWrite): the second press of a
//   double click starts none, even where the first one's write has ended and
//   changed the control under the pointer.
//
// Times are those of the input events, so tests drive them with their own
// event clock.

class QWidget;

namespace PressGuard {

inline constexpr int kSettleMs = 500;

// Installs the filter (once; the kit does so when the application starts).
void install();
// Whether w, or a widget holding it, moved or appeared less than kSettleMs ago.
bool settling(const QWidget *w);
// Called as a write starts from a press: whether it may. False only for a
// press that goes on with a pointer gesture that already started a write; a
// key or a call from code always may.
bool claimWrite();

} // namespace PressGuard
