#pragma once
// Spreads one total over the club's payment methods. The user's own figures
// are never overwritten: the first method the user has not edited yet takes
// whatever is left, and once every method is edited nothing fills itself.
// While a field refuses its figure nothing fills itself and the status says
// nothing.
//
//     auto *split = new SplitPay(total, methodsOn());
//     connect(split, &SplitPay::changed, this, [=] { pay->setEnabled(splitOk(split->parts(), total)); });
//     ... const SplitResult r = splitResult(split->parts());
//
// Keys: `split_<code>` (amount field), `splitRest_<code>` ("Остаток"),
// `splitLeft` (the status amount).

#include <QHash>
#include <QStringList>
#include <QWidget>

#include "core/settings.h"
#include "core/split.h"

class QLabel;
class MoneyField;

class SplitPay : public QWidget {
    Q_OBJECT
public:
    SplitPay(qint64 total, MethodList methods, SplitParts parts = {}, QWidget *parent = nullptr);

    const SplitParts &parts() const { return _parts; }
    qint64 total() const { return _total; }
    // A field shows a note (a fraction, a sign, letters, too many digits):
    // the split is not to be paid as it stands.
    bool refused() const;
    // A new amount to spread: when the user has edited something, the first
    // untouched method takes up the difference. Emits nothing.
    void setTotal(qint64 total);

Q_SIGNALS:
    // After every change the user makes.
    void changed();

private:
    void typed(const QString &code);
    void takeRest(const QString &code);
    // A field other than `code` shows a note.
    bool refusedBesides(const QString &code) const;
    void touch(const QString &code);
    void absorb(const QString &except);
    void refresh(const QString &except = {});
    void showStatus();
    QStringList codes() const;

    qint64 _total;
    MethodList _methods;
    SplitParts _parts;
    QStringList _touched; // latest edit last
    QHash<QString, MoneyField *> _fields;
    QLabel *_message;
    QLabel *_left;
};
