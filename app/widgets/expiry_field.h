#pragma once
// A best-before date inside a form: the days left by the local calendar,
// amber in the last week and red once past; a tap picks a date, a small
// cross takes it away. The owner holds the value and hears of each change.

#include <QAbstractButton>
#include <QColor>
#include <QDate>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/stock.h"

// The colour a stock tone is shown in (an expiry, a stock status).
QColor stockToneColor(StockTone tone);

class QToolButton;

class ExpiryField : public QAbstractButton {
    Q_OBJECT
public:
    // value: YYYY-MM-DD or nothing; note: words after the label.
    explicit ExpiryField(std::optional<QString> value, QString note = {}, QWidget *parent = nullptr);

    std::optional<QString> value() const { return _value; }
    void setValue(std::optional<QString> value);
    QToolButton *clearButton() const { return _clear; }

    struct Shown {
        QString text;
        StockTone tone;
        bool operator==(const Shown &) const = default;
    };
    // What the field reads for a value on a day.
    static Shown describe(const std::optional<QString> &value, QDate today);
    // The picker's range: 1 January of last year to 1 January five years on.
    static QDate earliest(QDate today) { return QDate(today.year() - 1, 1, 1); }
    static QDate latest(QDate today) { return QDate(today.year() + 5, 1, 1); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A date picked (YYYY-MM-DD) or cleared (nothing).
    void changed(const std::optional<QString> &value);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    QCoro::Task<> pick();

    std::optional<QString> _value;
    QString _note;
    QToolButton *_clear;
};
