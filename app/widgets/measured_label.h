#pragma once
// The kit's label: a QLabel whose measurements are shared by every label
// that looks the same. QLabel lays its text out again for each size question
// (rich text through a whole text document, twice per question), the page's
// layouts ask the same widths over and over while it is built and shown, and
// a page opened again asks it all anew for the same texts: that was most of
// the cost of opening a dashboard. Everything a measurement depends on is
// part of the key, so a changed text, font, wrap or margin measures anew.

#include <QLabel>

class MeasuredLabel final : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

    // How many looks the shared measures hold, and forgetting them all
    // (tests and benchmarks).
    static int cachedLooks();
    static void forgetAll();

private:
    void measureHints(QSize *hint, QSize *minimumHint) const;
};
