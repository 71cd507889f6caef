#pragma once
// Children in lines that break when the width runs out, each line's items
// vertically centred. SpaceBetween pushes a line's first and last items to
// the edges (a page header: title left, actions right).

#include "widgets/arranged_layout.h"

class WrapLayout : public ArrangedLayout {
public:
    enum class Align { Start, End, SpaceBetween };

    explicit WrapLayout(int spacing, int runSpacing, Align align = Align::Start, QWidget *parent = nullptr);

    // The first item of a line with others takes the line's free width, up
    // to its maximum: a wrapping text beside its buttons uses the room
    // instead of wrapping at its preferred width.
    void setGrowFirst(bool grow) { _growFirst = grow; }

    int spacing() const override { return _spacing; }
    void setSpacing(int spacing) override;
    // Number of lines at a width (margins excluded).
    int lineCount(int width) const;

protected:
    int arrange(const QRect &r, bool apply) const override;
    int preferredWidth() const override;

private:
    struct Line {
        QList<QLayoutItem *> items;
        QList<int> widths;
        int used = 0;
    };
    QList<Line> lines(int width) const;

    int _spacing;
    int _runSpacing;
    Align _align;
    bool _growFirst = false;
};
