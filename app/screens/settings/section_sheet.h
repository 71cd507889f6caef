#pragma once
// One area of the club's settings in a sheet ("Клуб", "Смена и касса",
// "Пополнение ПК", "Способы оплаты", "Депозит", "Безопасность", "1С",
// "Langame"). It edits a working copy of the settings as they were when the
// tile was tapped, checks the area's fields in order and saves the whole set
// with one PUT; a failed save keeps the copy and the typed values.

#include <QHash>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "core/settings.h"
#include "widgets/sheet_form.h"

class FloatingField;
class QLineEdit;
class SettingsSwitch;

class SettingsSectionSheet : public SheetForm {
    Q_OBJECT
public:
    SettingsSectionSheet(const QString &section, const ClubSettings &settings, QWidget *parent = nullptr);

    QString section() const { return _section; }
    // The working copy as it stands.
    const SettingsValues &values() const { return _v; }
    static QString titleFor(const QString &section);

private:
    QCoro::Task<std::optional<Refusal>> save();
    // A number field: digits, "." and ","; the hint as a grey note under it.
    void addNumber(const QString &key, const QString &label, std::optional<double> value, const QString &hint = {});
    // A count: whole numbers in its range, anything else kept with a note.
    void addCount(const QString &key, const QString &label, std::optional<double> value, const QString &hint = {});
    void addNumberField(const QString &key, FloatingField *field, std::optional<double> value, const QString &hint);
    void addMoney(const QString &key, const QString &label, std::optional<qint64> value);
    void addText(const QString &key, const QString &label, const std::optional<QString> &value, bool named);
    SettingsSwitch *addSwitch(const QString &key, const QString &title, const QString &subtitle, bool on,
                              std::function<void(bool)> change);

    QString _section;
    bool _owner;
    SettingsValues _v;
    // The open area's fields by settings key ("quick0".."quick4").
    QHash<QString, QPointer<QLineEdit>> _fields;
};
