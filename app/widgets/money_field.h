#pragma once
// The one input for a whole amount of tenge: digits only, grouped by three
// with blanks as the user types, the tenge sign after them; an edit that would
// make more than twelve digits is refused. Read the amount back with
// parseMoney(text()).

#include <QLabel>
#include <QLineEdit>

#include <optional>

class MoneyField : public QLineEdit {
    Q_OBJECT
public:
    struct Options {
        QString hint = QStringLiteral("₸\u00A00");
        bool big = false;
        bool autofocus = false;
        QString fieldKey; // objectName
    };

    explicit MoneyField(const Options &options, QWidget *parent = nullptr);
    explicit MoneyField(QWidget *parent = nullptr) : MoneyField(Options{}, parent) {}

    // parseMoney of the text; nothing while it holds no digit.
    std::optional<qint64> amount() const;
    bool big() const { return _big; }
    QLabel *suffix() const { return _suffix; }

    // What an edit turns the new text into: the digits alone, leading zeros
    // kept, a blank before every complete group of three from the end.
    static QString group(const QString &text);

Q_SIGNALS:
    // After an edit by the user, with the text as shown.
    void changed(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void reformat(const QString &edited);
    void placeSuffix();

    QLabel *_suffix;
    bool _big;
    bool _autofocus;
    bool _focusedOnce = false;
};

// The dashboards' name for the same field: one input types money everywhere,
// so no form can take "12a" or an amount past the exact digits.
using MoneyInput = MoneyField;
