#pragma once
// The one input for a whole amount of tenge, the tenge sign after it. It keeps
// what was typed or pasted: a whole figure is grouped by three with blanks as
// the user types; a fraction, a sign, letters or more than twelve digits stay
// as typed, with the reason under the field (moneyTextProblem), and the form
// around it does not send. Nothing is ever dropped from the figure. Read the
// amount back with amount().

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
        QString fieldKey = {}; // objectName
    };

    explicit MoneyField(const Options &options, QWidget *parent = nullptr);
    explicit MoneyField(QWidget *parent = nullptr) : MoneyField(Options{}, parent) {}

    // The typed whole figure; nothing while it holds no digit or a problem.
    std::optional<qint64> amount() const;
    // What the note under the field says; nothing for a whole figure.
    std::optional<QString> problem() const;
    bool big() const { return _big; }
    // The width that shows `text` whole between the margins the tenge sign
    // keeps (the hint's width when text is empty).
    int widthFor(const QString &text) const;
    QLabel *suffix() const { return _suffix; }

    // What an edit turns the new text into: a whole figure's digits (past the
    // limit too), leading zeros kept, a blank before every complete group of
    // three from the end; a point or a comma, a sign or letters as they are.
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
