#pragma once
// The frame of every page: a scrolling column ("kitList") with a header
// (title and action buttons), an optional subtitle and the page's blocks,
// each revealed in turn. Inside the main frame's top bar (TopbarScope) the
// page leaves its own title out; a page without a title (a dashboard that
// opens with its own hero) has no head at all.

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/theme.h"

class QLabel;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;
class WrapLayout;

// Marks the content area of the wide main frame, whose top bar already shows
// the section's title. Carries no data: being above a page is the message.
class TopbarScope : public QWidget {
    Q_OBJECT
public:
    explicit TopbarScope(QWidget *child = nullptr, QWidget *parent = nullptr);
    void setChild(QWidget *child);
    // True when a TopbarScope is an ancestor of w.
    static bool of(const QWidget *w);
};

// How a block stands on its page: whether it rises into place in its turn
// (the n-th revealed block waits n steps) and the space under it.
struct KitBlock {
    bool reveal = true;
    int gapAfter = Tl::Gap::block;
};

// Keeps a scroll area's place through a block rebuilt in place: when the
// content is short for a moment and grows back, the place chosen last
// returns. Every KitPage keeps its own.
void keepScrollPlace(QScrollArea *area);

// F5 anywhere inside page runs read: the page's data is read again.
void readAgainOnF5(QWidget *page, std::function<void()> read);

class KitPage : public QWidget {
    Q_OBJECT
public:
    // Where the page's edges come from.
    enum class Edges {
        Kit,  // sides 28 from a 900-wide window (else 16), top 24 (else 18)
        Even, // the shift's pages: top as the sides, 28 from a 900-wide page, else 16
    };

    explicit KitPage(const QString &title = {}, QWidget *parent = nullptr);

    void setSubtitle(const QString &subtitle);
    // Centre the page in a column of at most this width.
    void setMaxWidth(std::optional<int> maxWidth);
    void setEdges(Edges edges);
    void addAction(QWidget *action);
    // Adds a block under the previous ones.
    void addBlock(QWidget *block, KitBlock place = {});
    // Removes and deletes every block (the header stays).
    void clearBlocks();

    // Side margin for a page width: 28 wide, 16 narrow, or what centres a
    // column of maxWidth when the width leaves more than that.
    static int sideMargin(int width, bool wide, std::optional<int> maxWidth);
    int margin() const;
    bool insideTopbar() const { return _inTopbar; }
    bool headerShown() const;
    // Wide by the page's own rule (the window's or the page's width).
    bool wide() const;
    QScrollArea *list() const { return _scroll; }
    // The blocks still standing, in order.
    QList<QWidget *> blocks() const;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void relayout();
    void refreshScope();

    QScrollArea *_scroll;
    QWidget *_content;
    QVBoxLayout *_column;
    QWidget *_header;
    WrapLayout *_headerLayout;
    QLabel *_title;
    QString _titleText;
    QWidget *_actions;
    WrapLayout *_actionsLayout;
    QSpacerItem *_subtitleGap;
    QLabel *_subtitle;
    QSpacerItem *_headGap;
    struct Placed {
        QPointer<QWidget> block;   // gone if its owner deleted it
        QPointer<QWidget> wrapper; // the block, or its Reveal
        QSpacerItem *gap;          // none for a block without space under it
    };
    QList<Placed> _placed;
    int _revealed = 0;
    std::optional<int> _maxWidth;
    Edges _edges = Edges::Kit;
    bool _inTopbar = false;
    bool _restyledHidden = false; // a restyle of the scroll area was skipped
};
