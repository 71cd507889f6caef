#pragma once
// A debt put into the red zone by hand: an old bill from the paper notebook,
// or a guest who played and left without an open bill. No time or bar lines;
// the cash desk and the revenue stay as they are.
//
// The form makes its clientId once when it opens; every attempt sends the
// same one, so a repeat after a lost answer cannot book the debt twice.

#include <QDate>
#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "widgets/sheet_form.h"

class FieldButton;
class FloatingField;
class IntField;
class QPlainTextEdit;

class RedAddForm : public SheetForm {
    Q_OBJECT
public:
    explicit RedAddForm(QWidget *parent = nullptr);

    QString clientId() const { return _clientId; }
    std::optional<QDate> day() const { return _day; }
    void setDay(std::optional<QDate> day);
    FieldButton *dayButton() const { return _dayButton; }

    struct Input {
        QString name;
        QString phone;
        QString amount;
        std::optional<QDate> day;
        QString comment;
        QString promise;
    };
    // The local rules in their order; the first that fails gives the text.
    static std::optional<QString> check(const Input &in);
    static QJsonObject body(const QString &clientId, const Input &in);
    // Every run of white space one blank, none at the ends.
    static QString cleanName(const QString &name) { return name.simplified(); }
    // The day at noon on this computer's clock, as UTC with milliseconds.
    static QString atOf(QDate day);
    // The earliest day offered: 1 January three years back.
    static QDate earliest(QDate today) { return QDate(today.year() - 3, 1, 1); }

private:
    QCoro::Task<std::optional<QString>> save();
    QCoro::Task<> pickDay();
    Input input() const;

    QString _clientId;
    std::optional<QDate> _day;
    bool _picking = false;
    FloatingField *_name;
    FloatingField *_phone;
    IntField *_amount;
    FieldButton *_dayButton;
    QPlainTextEdit *_comment;
    FloatingField *_promise;
};
