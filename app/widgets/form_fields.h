#pragma once
// The small inputs that forms use: a text field with a floating label, a
// whole-number field, single-choice chips and a muted label above a group.

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPair>
#include <QVariant>
#include <QVariantAnimation>

#include <optional>

class TouchWatch;

// A single-line field whose label sits inside it while empty and floats to
// the top edge (light bronze while focused) once focused or filled. Its
// example ("Например: …") shows only while the label has risen and nothing is
// typed: at rest the label stands where the example would.
class FloatingField : public QLineEdit {
    Q_OBJECT
public:
    explicit FloatingField(const QString &label, QWidget *parent = nullptr);
    QString label() const { return _label; }
    void setLabel(const QString &label);
    // The example replaces QLineEdit's placeholder, which is drawn at rest too
    // and would lie under the resting label; the line edit's own stays empty.
    void setPlaceholderText(const QString &example);
    QString placeholderText() const { return _example; }
    // The label floats (focused or filled).
    bool floating() const { return hasFocus() || !text().isEmpty(); }
    // Where the label, the example and the text stand across: inside the
    // padding and clear of the icons at either end (a search glass).
    QPair<int, int> textColumn() const;
    // Where the typed text stands: the line edit's contents less its text
    // margins (the floated label above, a note below).
    QRect textRect() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString _label;
    QString _example;
};

// A whole number (a count, a PC number, a day). It keeps what was typed or
// pasted: a minus, a fraction, letters or more than twelve digits stay as
// they are, with the reason under the field (countTextProblem), and the form
// around it does not send. The field grows by the note's height while it
// shows one, so the typed text stays readable above it.
class IntField : public FloatingField {
    Q_OBJECT
public:
    explicit IntField(const QString &label, const QString &fieldKey = {}, QWidget *parent = nullptr);
    // The number typed; nothing while empty or with a problem.
    std::optional<qint64> value() const;
    // What the note under the field says; nothing for digits or no text.
    std::optional<QString> problem() const;
    // Whole numbers outside min..max are refused too, with `note` ("От 1 до
    // 10 000" without one).
    void setRange(qint64 min, qint64 max, const QString &note = {});
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // After an edit by the user, with the new text.
    void changed(const QString &text);

private:
    void showProblem();
    int noteRoom() const;

    struct Range {
        qint64 min;
        qint64 max;
        QString note;
    };
    std::optional<Range> _range;
};

// A check box whose sentence wraps to the width it is given: a plain
// QCheckBox asks for its whole text on one line and pushes a form wider than
// its sheet. A tap anywhere on the sentence toggles it.
class WrapCheck : public QCheckBox {
    Q_OBJECT
public:
    explicit WrapCheck(const QString &text = {}, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    QRect indicatorRect() const;
    int textLeft() const;
};

// The muted text that stands above a group of chips.
class FieldLabel : public QLabel {
    Q_OBJECT
public:
    explicit FieldLabel(const QString &text, QWidget *parent = nullptr);
};

// A field with its FieldLabel above it, as one form row.
QWidget *labelledField(const QString &label, QWidget *field);

// A page head's search field: the head's width, the search glass at its end.
FloatingField *headSearch(const QString &label, const QString &key);

// A rounded chip: the page tabs' filter chips (bronze glow and light bronze
// text when selected) and the forms' choice chips (white text).
class Chip : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { Filter, Choice };
    Chip(const QString &label, Kind kind, QWidget *parent = nullptr);
    void setSelected(bool on);
    bool selected() const { return _selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int verticalPadding() const;

    TouchWatch *_touch; // taller on a narrow window
    Kind _kind;
    bool _selected = false;
    qreal _sel = 0; // 0..1, animated over 150 ms
    QVariantAnimation _anim;
};

// Single-choice chips in lines (8 apart). A tap on any chip, also the
// selected one, selects it and reports its value; there is no deselection.
// A selected value that is not an option selects nothing.
class PickChips : public QWidget {
    Q_OBJECT
public:
    using Options = QList<QPair<QVariant, QString>>;
    PickChips(const Options &options, const QVariant &selected, QWidget *parent = nullptr);
    QVariant selected() const { return _selected; }
    void setSelected(const QVariant &value);
    Chip *chip(const QVariant &value) const;

Q_SIGNALS:
    void picked(const QVariant &value);

private:
    Options _options;
    QVariant _selected;
    QList<Chip *> _chips;
};
