#pragma once
// A row whose children share its width by flex and all take the height of
// the tallest one, so cards standing side by side are equally tall. A hidden
// child keeps its share, left empty.

#include <QList>
#include <functional>
#include <QWidget>

#include "widgets/arranged_layout.h"

// Child widths for a row W wide: f_i × (W − spacing × (n − 1)) ÷ F, where a
// child without a flex entry has share 1.
QList<double> equalRowWidths(double width, int count, double spacing, const QList<int> &flexes);

class EqualRowLayout : public ArrangedLayout {
public:
    explicit EqualRowLayout(int spacing = 14, QList<int> flexes = {}, QWidget *parent = nullptr);

    void setSpacing(int spacing) override;
    int spacing() const override { return _spacing; }
    void setFlexes(const QList<int> &flexes);
    QList<int> flexes() const { return _flexes; }

protected:
    int arrange(const QRect &r, bool apply) const override;
    int preferredWidth() const override;
    int narrowestWidth() const override;

private:
    int widthFor(const std::function<int(QLayoutItem *)> &need) const;

    int _spacing;
    QList<int> _flexes;
};

class EqualHeightRow : public QWidget {
    Q_OBJECT
public:
    explicit EqualHeightRow(int spacing = 14, QList<int> flexes = {}, QWidget *parent = nullptr);
    EqualHeightRow(const QList<QWidget *> &children, int spacing = 14, QList<int> flexes = {},
                   QWidget *parent = nullptr);

    void addWidget(QWidget *child);
    void setSpacing(int spacing) { _layout->setSpacing(spacing); }
    void setFlexes(const QList<int> &flexes) { _layout->setFlexes(flexes); }

private:
    EqualRowLayout *_layout;
};
