#pragma once
// The frame of a section page: a scrolling column ("kitList") with a header
// (title and action buttons), an optional subtitle and the page's blocks,
// each revealed in turn. Inside the main frame's top bar (TopbarScope) the
// page leaves its own title out.

#include <QList>
#include <QWidget>
#include <optional>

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

class KitPage : public QWidget {
    Q_OBJECT
public:
    explicit KitPage(const QString &title, QWidget *parent = nullptr);

    void setSubtitle(const QString &subtitle);
    // Centre the page in a column of at most this width.
    void setMaxWidth(std::optional<int> maxWidth);
    void addAction(QWidget *action);
    // Adds a block under the previous ones (16 apart).
    void addBlock(QWidget *block);
    // Removes and deletes every block (the header stays).
    void clearBlocks();

    // Side margin for a page width: 28 wide, 16 narrow, or what centres a
    // column of maxWidth when the width leaves more than that.
    static int sideMargin(int width, bool wide, std::optional<int> maxWidth);
    int margin() const;
    bool insideTopbar() const { return _inTopbar; }
    bool headerShown() const;
    QScrollArea *list() const { return _scroll; }
    QList<QWidget *> blocks() const { return _blocks; }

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
    QList<QWidget *> _blocks;
    std::optional<int> _maxWidth;
    bool _inTopbar = false;
};
