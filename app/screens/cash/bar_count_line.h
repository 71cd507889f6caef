#pragma once
// One product line of the bar recount, painted in one go so that a bar of
// hundreds of products lays out and paints within a frame: the name, the
// grey line of what should be there, and on the right a minus
// ("bcMinus_<id>"), the counted difference and a plus ("bcPlus_<id>").

#include <QAbstractButton>
#include <QWidget>

#include "core/data/bar.h"

// The round minus or plus of a line.
class CountStepButton : public QAbstractButton {
    Q_OBJECT
public:
    CountStepButton(const QString &icon, const QString &key, const QString &name, QWidget *parent);
    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString _icon;
};

class BarCountLine : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    BarCountLine(const BarCountRow &row, int diff, QWidget *parent = nullptr);
    const BarCountRow &row() const { return _row; }
    int diff() const { return _diff; }
    void setDiff(int diff);

    // The grey line under the name for a difference.
    static QString detail(const BarCountRow &row, int diff);
    // The difference as shown: "+2" above 0, plain otherwise.
    static QString diffText(int diff);

    QSize sizeHint() const override { return {240, kHeight}; }
    QSize minimumSizeHint() const override { return {160, kHeight}; }

Q_SIGNALS:
    void stepped(qint64 id, int delta);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    BarCountRow _row;
    int _diff;
    CountStepButton *_minus;
    CountStepButton *_plus;
};
