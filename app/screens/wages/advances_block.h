#pragma once
// Advances to staff: the home's card of open debts (each opens the
// write-off sheet) and its way to the history of every advance given.

#include <QAbstractButton>
#include <QWidget>

#include "core/data/wages.h"
#include "widgets/cards.h"

class AsyncView;

// The open advances; nothing while they load, failed, or may not be managed.
class AdvancesCard : public QWidget {
    Q_OBJECT
public:
    explicit AdvancesCard(QWidget *parent = nullptr);

private:
    AsyncView *_view;
};

class AdvancesCardView : public InfoCard {
    Q_OBJECT
public:
    explicit AdvancesCardView(const Advances &advances, QWidget *parent = nullptr);
    // False when the card must be made anew (the count in its title changed).
    bool setData(const Advances &advances);
    static QString titleFor(const Advances &advances);
    // "3 аванса · с 05.12 · списывается вручную".
    static QString debtLine(const OpenAdvance &entry);

private:
    qsizetype _count;
    QLabel *_sum;
    QWidget *_rows = nullptr;
    Advances _advances;
};

// One employee's debt: name (and "⚠ на смене"), how it is written off, what is left.
class AdvanceRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit AdvanceRow(const OpenAdvance &entry, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
};
