#pragma once
// One guest who owes the club, drawn two ways: a row of the wide table and a
// card of the narrow list. Both read a group (the guest's open bills, oldest
// first) and hand every tap to RedActions.
//
// The table paints its rows itself: a red zone of hundreds of guests must
// lay out and paint within a frame, so a row holds only its three buttons
// and the figure of what is left.

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "core/data/redzone.h"
#include "widgets/tl_card.h"

class Btn;
class LazyGrid;
class RedActions;

// A small bold label in its colour on a 12 % tint of it.
class Pill : public QLabel {
    Q_OBJECT
public:
    Pill(const QString &text, const QColor &color, QWidget *parent = nullptr);
    QColor color() const { return _color; }
    QSize sizeHint() const override;
    // As narrow as its longest word: a narrow card wraps the text, never cuts it.
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    static void paint(QPainter &p, const QRectF &box, const QString &text, const QColor &color);
    static QSizeF measure(const QString &text);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QRectF wrappedBox(qreal width) const;

    QColor _color;
};

// The table row's small button: 32 high, filled bronze or outlined.
class RowButton : public QAbstractButton {
    Q_OBJECT
public:
    RowButton(const QString &text, bool primary, std::function<void()> onClick, QWidget *parent = nullptr);
    QSize sizeHint() const override { return _size; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool _primary;
    // Measured once: layouts ask for it at every pass.
    QSize _size;
};

// What both views say of a group.
struct RedGroupFacts {
    Debt first, last;
    int n = 0;
    QString phone;
    qint64 billSum = 0, paidSum = 0, left = 0;
    std::optional<RedNotice> notice;
    int noticeCount = 0;
    int lineCount = 0, offCount = 0;

    static RedGroupFacts of(const QList<Debt> &group);
    // The pills' texts and colours.
    QString tableNotice() const;
    QString cardNotice() const;
    QColor noticeColor() const;
    QString cardLangame() const;
    QColor cardLangameColor() const;
    bool allOff() const { return offCount == lineCount; }
    // "Уведомить" before the first notice, "Напомнить" after.
    QString notifyLabel() const;
};

// One painted row of the table (key "red_" + the first bill's id). A tap
// outside the buttons opens the guest sheet, or the bill's sheet for one bill.
class RedRow : public QWidget {
    Q_OBJECT
public:
    RedRow(const QList<Debt> &group, RedActions *actions, QWidget *parent = nullptr);

    const RedGroupFacts &facts() const { return _f; }
    // A cell's title and subtitle, columns counted from 1.
    QPair<QString, QString> cell(int column) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // The column edges for a width: ten x positions.
    static QList<qreal> edges(qreal width);
    static constexpr int weights[9] = {5, 3, 3, 2, 2, 2, 4, 3, 5};
    static constexpr int padX = 16;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    // Places the buttons in the last column; returns the rows they take.
    int placeButtons(int width, bool apply);
    void tap();

    QList<Debt> _group;
    RedGroupFacts _f;
    RedActions *_actions;
    QList<RowButton *> _buttons;
    QLabel *_left;
    QPoint _pressAt;
    bool _pressed = false;
};

// The table's header line.
class RedHead : public QWidget {
    Q_OBJECT
public:
    explicit RedHead(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {600, 40}; }

protected:
    void paintEvent(QPaintEvent *) override;
};

// The wide view: a card with the header and one draggable row per group
// ("drag_" + the group key); a drop reports moved(dragged, target). Rows are
// made as the page scrolls near them: opening a red zone of hundreds of
// guests costs about a screenful.
class RedTable : public TlCard {
    Q_OBJECT
public:
    RedTable(const QList<QList<Debt>> &groups, RedActions *actions, QWidget *parent = nullptr);
    // New groups in place: the rows are made again, the reader's place stays.
    void setGroups(const QList<QList<Debt>> &groups);
    // Groups in the table, made or not.
    int count() const { return int(_groups.size()); }
    // The rows made so far, top to bottom.
    QList<RedRow *> rows() const;
    // Makes every row up to index (a jump to a guest, tests).
    void makeUpTo(int index);

Q_SIGNALS:
    void moved(const QString &dragged, const QString &target);

private:
    QList<QList<Debt>> _groups;
    QPointer<RedActions> _actions;
    LazyGrid *_list;
};

// The narrow view of one group (key "red_" + the first bill's id).
class GroupCard : public TlCard {
    Q_OBJECT
public:
    GroupCard(const QList<Debt> &group, RedActions *actions, QWidget *parent = nullptr);
    // The grey line under the name.
    static QString subline(const RedGroupFacts &f);
};
