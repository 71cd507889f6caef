#pragma once
// Small pieces shared by the club code page and the sign-in screen: their
// word mark and the looks of their buttons and fields.

#include <QLabel>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/errors.h"
#include "core/theme.h"

#include <functional>

class Btn;
class QHBoxLayout;
class QTextDocument;
class QLineEdit;

// "Tillora": "Till" in the text colour, "ora" in bronze.
class WordMark : public QWidget {
    Q_OBJECT
public:
    explicit WordMark(int pixelSize, QWidget *parent = nullptr);
    static QFont font(int pixelSize);
    // Draws the word with its baseline starting at origin.
    static void paint(QPainter &p, const QPointF &origin, int pixelSize);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int _size;
};

// The theme's outlined button on the sign-in cards: full width, surface
// fill, outline border, 13 medium; without an action it keeps its place
// with muted text.
Btn *signinOutlined(const QString &label, const QString &key, std::function<void()> onPressed, const QString &icon = {});
// Sign-in field: faint fill and border, bronze when focused, corner 8.
void styleSigninField(QLineEdit *field);
// A wrapping label in a text style.
QLabel *signinLabel(const QString &text, const TextStyle &style, Qt::Alignment align = Qt::AlignCenter);
QLabel *signinLabel(const QString &text, qreal size, QFont::Weight weight, const QColor &color,
                    Qt::Alignment align = Qt::AlignCenter);
// A wrapping plain-text label whose lines stand lineHeight times its font
// size apart; text() stays the words themselves.
class SpacedLabel : public QLabel {
public:
    SpacedLabel(const QString &text, qreal lineHeight, QWidget *parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    // Lays the text out for the given inner width.
    void fill(QTextDocument &doc, qreal width) const;
    qreal _lineHeight;
};
QLabel *signinSpacedLabel(const QString &text, const TextStyle &style, qreal lineHeight,
                          Qt::Alignment align = Qt::AlignLeft);
QLabel *signinSpacedLabel(const QString &text, qreal size, QFont::Weight weight, const QColor &color, qreal lineHeight,
                          Qt::Alignment align = Qt::AlignLeft);
// The mark and the word mark side by side, centred or from the left.
QHBoxLayout *brandRow(bool centred);

// The line under the PIN marks: whose pad it is ("PIN-код — Алия Нурланова").
QString pinWhoseText(const QString &name);
// A wrong PIN on that pad: the back end's word, the person, and the way out
// ("Неверный PIN-код — вход как Алия Нурланова. Не вы? «Это не я»").
QString wrongPinText(const QString &refusal, const QString &name);

// Awaits a sign-in request; its error text, or empty when it went through.
// The caller checks its own guard afterwards: on success the root view may
// already have replaced the screen.
template <typename T>
QCoro::Task<QString> failureOf(QCoro::Task<T> request)
{
    try {
        co_await request;
    } catch (...) {
        co_return errorText(std::current_exception());
    }
    co_return QString();
}
