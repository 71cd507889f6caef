#pragma once
// Cards in columns as CardGrid places them, made only as the page scrolls
// near them, so a list of hundreds costs about what a screenful costs.
//
// Cards are made in order: every card above the part in view exists and
// only the room below is estimated, so nothing above the reader changes
// height and the page never jumps. A short list is made whole at once.

#include <QPointer>
#include <QWidget>

#include <functional>

class LazyGridLayout;
class QAbstractScrollArea;
class QScrollBar;

// The nearest scroll area around w (what a list made as it scrolls watches).
QAbstractScrollArea *scrollAreaAround(const QWidget *w);
// The viewport of the scroll area around w, whose scrolling then runs moved
// for as long as w lives; none outside a scroll area.
QWidget *followScroll(QWidget *w, std::function<void()> moved);

class LazyGrid : public QWidget {
    Q_OBJECT
public:
    using Make = std::function<QWidget *(int index)>;
    // Lists up to this long are made whole when set.
    static constexpr int eagerUpTo = 24;

    LazyGrid(int maxColumns, int minWidth, int gap, QWidget *parent = nullptr);

    // Replaces the cards. At least as many are made again as were made
    // before, so a reload keeps the reader's place.
    void setCards(int count, Make make);
    int count() const { return _count; }
    int made() const;
    // The card at index, or nullptr while it is not made yet.
    QWidget *card(int index) const;
    // Makes every card up to index (tests, a jump to a card).
    void makeUpTo(int index);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void makeNext(int n);
    void topUp();
    void scheduleTopUp();
    void watchScroll();

    LazyGridLayout *_layout;
    Make _make;
    int _count = 0;
    bool _pending = false;
    QPointer<QWidget> _viewport;
};
