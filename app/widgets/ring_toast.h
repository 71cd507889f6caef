#pragma once
// How the desk's watchers announce: just after the current frame, if the
// context still stands, the alert sound (at most one in 3 s), a strong
// haptic pulse and the lines.
//
// The hall's signals show a passing toast. A guest's call or order waits for
// the desk: its notice stays at the window's bottom with the way to answer
// (a button that opens where it is answered) and a ✕, until one of them is
// pressed or everything it tells is answered elsewhere (the ring's payload
// says it no longer waits).

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class RingWatch;

void ringToast(QWidget *context, const QString &text);

// What a window tells of the signed-in person's club goes at once when the
// sign-in ends: the waiting rings' notices, the toast and the news queued
// behind it (orders and payments carry money).
void clearWindowNotices(QWidget *window);

// The way to answer a ring: the button's label and what it opens.
struct RingAnswer {
    QString label;
    std::function<void()> open;
};

// One waiting notice per kind ("calls", "orders") in a window; a later ring
// of the kind adds its lines to it.
class RingNotice : public QWidget {
    Q_OBJECT
public:
    RingNotice(QWidget *window, const QString &kind, RingWatch *ring, RingAnswer answer);
    static RingNotice *current(QWidget *window, const QString &kind);
    // The lines shown, at most three, newest ring first.
    QString text() const;
    QStringList keys() const;
    // Adds a ring's lines under their keys (a key already shown is renewed).
    void add(const QStringList &lines, const QStringList &keys);
    // Takes it away (its ✕).
    void dismiss();

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Drops what no longer waits; with nothing left the notice goes.
    void prune();
    void sync();
    static void place(QWidget *window);

    QPointer<RingWatch> _ring;
    QList<QPointer<QWidget>> _floors; // the window's bottom bars, found once

    QList<QPair<QString, QString>> _items; // key, line
    QLabel *_label;
};

// Sound and pulse after the current frame, then the notice of kind over
// context's window with the lines.
void ringNotice(QWidget *context, const QString &kind, RingWatch *ring, const QStringList &lines,
                const QStringList &keys, RingAnswer answer);
// Every ring of ring, while owner lives, as its notice of kind over context.
void noticeRings(RingWatch *ring, QObject *owner, QWidget *context, const QString &kind, RingAnswer answer);
