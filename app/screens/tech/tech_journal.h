#pragma once
// The block "Технический журнал" of the technical page: the tabs of the
// journal, «Очистить ошибки» while any entry is an error, and at most 300
// lines painted by one widget (time, badge, text), so a long journal lays
// out and paints as one; past fourteen lines they scroll inside the block.

#include <QWidget>

#include <functional>

#include "core/data/tech.h"
#include "widgets/page_blocks.h"

class Btn;
class EmptyNote;
class PageTabs;
class QScrollBar;

class TechJournalLines : public QWidget {
    Q_OBJECT
public:
    static constexpr int lineHeight = 34;
    static constexpr int timeColumn = 84;
    // Past this many the lines scroll inside the widget, so what stands
    // under the journal stays within reach.
    static constexpr int shownLines = 14;
    explicit TechJournalLines(QWidget *parent = nullptr);
    void setEntries(QList<TechLogEntry> entries);
    const QList<TechLogEntry> &entries() const { return _entries; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {200, sizeHint().height()}; }

    QScrollBar *bar() const { return _bar; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QScrollBar *_bar;
    QList<TechLogEntry> _entries;
    QStringList _times; // each entry's time as shown
};

class TechJournal : public Block {
    Q_OBJECT
public:
    // onTab: a tab was picked; onClear: «Очистить ошибки» was pressed.
    TechJournal(std::function<void(const QString &)> onTab, std::function<void()> onClear, QWidget *parent = nullptr);
    void setData(const QList<TechLogEntry> &log, const QString &tab);
    TechJournalLines *lines() const { return _lines; }
private:
    PageTabs *_tabs;
    Btn *_clear;
    EmptyNote *_none;
    TechJournalLines *_lines;
};
