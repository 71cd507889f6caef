#pragma once
// Count badges beside the navigation items: how much waits in a section.
// What a section's badge counts is a column of the section table
// (core/navigation.h); NavBadge reads it (most counts come from GET
// /api/nav/counts; the orders from the bar-orders data, the PCs to clean from
// the hall, the lounge's two pills from the bar orders). AdminSumBadge sits in the top bar's
// "Касса админа" chip: open plus unpaid bills. A badge with nothing to show
// is hidden and takes no room; an equal count repaints nothing.

#include <QColor>
#include <QWidget>

#include <functional>

class WrenchCount;

// The count pill: the count ("99+" from 100), fully rounded, the colour at
// 22 % over near-black with a 70 % edge and a soft glow of it.
class CountPill : public QWidget {
    Q_OBJECT
public:
    CountPill(const QColor &color, const QString &key = {}, QWidget *parent = nullptr);
    qint64 count() const { return _count; }
    void setCount(qint64 count);
    QColor color() const { return _color; }
    void setColor(const QColor &color);
    QString text() const { return textFor(_count); }

    static QString textFor(qint64 count);
    // The text colour on a pill of this colour.
    static QColor ink(const QColor &pill);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor _color;
    qint64 _count = 0;
};

// A badge that shows itself only while it has something to show: a host's
// show() is a wish, granted while the count allows (and never as a window of
// its own before the host takes it).
class BadgeBox : public QWidget {
    Q_OBJECT
public:
    explicit BadgeBox(QWidget *parent = nullptr);
    void setVisible(bool visible) override;
    // Whether there is something to show.
    bool hasContent() const { return _content; }

protected:
    void setContent(bool content);
    bool event(QEvent *e) override;

private:
    void apply();
    bool _wanted = true;
    bool _content = false;
};

// What a section's badge shows: a count in a colour, and for the hall the
// breakdowns beside the PCs to clean.
struct BadgeCount {
    qint64 count = 0;
    QColor color;
    qint64 issues = 0; // the hall only

    bool shown() const { return count >= 1 || issues >= 1; }
};

class NavBadge : public BadgeBox {
    Q_OBJECT
public:
    explicit NavBadge(const QString &sectionKey, QWidget *parent = nullptr);
    QString sectionKey() const { return _key; }

    // Whether a key has a badge at all.
    static bool hasBadge(const QString &sectionKey);
    // The badge of a key from the data on hand now (nothing loaded counts 0).
    static BadgeCount countFor(const QString &sectionKey);
    // Watches the data countFor reads for key, for the life of context.
    static void watchFor(const QString &sectionKey, QObject *context, std::function<void()> onChange);

    // Colours of the badge table.
    static const QColor ordinary; // bronze
    static const QColor urgent;   // red
    static const QColor cleaning; // amber

private:
    void sync();

    QString _key;
    CountPill *_pill = nullptr;
    WrenchCount *_wrench = nullptr;
};

// The badge beside a section's entry as its row of the section table names
// it (core/navigation.h, `badge`): nullptr for a section without one.
QWidget *sectionBadge(const QString &sectionKey, QWidget *parent = nullptr);

class AdminSumBadge : public BadgeBox {
    Q_OBJECT
public:
    explicit AdminSumBadge(QWidget *parent = nullptr);
    qint64 count() const { return _pill->count(); }

private:
    CountPill *_pill;
};
