#pragma once
// Tiny shared views: a centred scrolling column for single-form pages, an
// icon with a label, a button label that turns into a spinner while busy, a
// progress bar and a coloured dot.

#include <QLabel>
#include <QList>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

class QPainter;
class QHBoxLayout;
class QVBoxLayout;

// A column with no margins: laid on w, or holding parts in a widget of its own.
QVBoxLayout *plainColumn(QWidget *w, int spacing = 0);
// The same across: a row with no margins laid on w.
QHBoxLayout *plainRow(QWidget *w, int spacing = 0);
QWidget *plainStack(const QList<QWidget *> &parts, int spacing = 0);
// A rule across its place: one line of the outline colour.
QWidget *hRule();

// The child limited to maxWidth, centred, in a vertical scroll view with 20
// padding. Sign-in and single-form pages use it.
class Centered : public QScrollArea {
    Q_OBJECT
public:
    explicit Centered(QWidget *child, int maxWidth, QWidget *parent = nullptr);
    QWidget *child() const { return _child; }

private:
    QWidget *_child;
};

// A 16 px bronze icon, an 8 gap and a soft 13 px label (rich text), with an
// optional extra rich-text span appended.
class IconLabel : public QWidget {
    Q_OBJECT
public:
    IconLabel(const QString &icon, const QString &label, const QString &extraHtml = {}, QWidget *parent = nullptr);
    QLabel *label() const { return _label; }

private:
    QLabel *_label;
};

// The white circular progress of buttons (stroke 2). It always turns while
// shown, motion off or not: a still arc would not tell that work goes on.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int size = 18, const QColor &color = Qt::white, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {_size, _size}; }
    bool spinning() const { return _turn.state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    int _size;
    QColor _color;
    QVariantAnimation _turn;
};

// A button's label, or an 18 by 18 spinner ("busySpinner") while busy.
class BusyLabel : public QWidget {
    Q_OBJECT
public:
    explicit BusyLabel(const QString &label, QWidget *parent = nullptr);
    void setBusy(bool busy);
    bool busy() const { return _busy; }
    void setText(const QString &label);
    QString text() const { return _label->text(); }
    QLabel *label() const { return _label; }

private:
    QLabel *_label;
    Spinner *_spinner;
    bool _busy = false;
};

// A thin outline-grey track with round ends, filled from the left to share
// (0…1, clamped) in fill. For a widget that paints a bar among other things.
void paintProgress(QPainter &p, const QRectF &track, qreal share, const QColor &fill);

// A bar of its own, as wide as its place and height tall.
class ProgressBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double share READ share)
public:
    explicit ProgressBar(double share = 0, const QColor &fill = QColor(), int height = 0, QWidget *parent = nullptr);
    double share() const { return _share; }
    void setShare(double share);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    double _share;
    QColor _fill;
};

// An icon, bronze, centred on a tinted square of box pixels with rounded
// corners (a section's or a report kind's mark).
class IconTile : public QWidget {
    Q_OBJECT
public:
    IconTile(const QString &icon, int box, int radius, int iconSize = 22, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString _icon;
    int _radius;
    int _iconSize;
};

// A filled circle of one colour (a state, a legend's key), size across
// (Tl::dotSize unless told), with room of margin around it; a glow, when
// given, lights that room (a state that is on).
class Dot : public QWidget {
    Q_OBJECT
public:
    explicit Dot(const QColor &color, int size = 0, int margin = 0, QWidget *parent = nullptr);
    QColor color() const { return _color; }
    void setColor(const QColor &color);
    void setGlow(std::optional<QColor> glow);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor _color;
    std::optional<QColor> _glow;
    int _margin;
};
