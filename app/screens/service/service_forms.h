#pragma once
// The service centre's forms: a master added or changed (one clientId per
// opened form, kept across failures), and a contact deleted behind its
// question.

#include <QHash>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/service.h"
#include "widgets/sheet_form.h"

class Chip;
class FloatingField;
class QPlainTextEdit;

class ServiceMasterForm : public SheetForm {
    Q_OBJECT
public:
    // edit: the contact to change, none for a new one; context: the page
    // whose toast tells the outcome.
    ServiceMasterForm(const QStringList &specs, std::optional<ServiceContact> edit, QWidget *context,
                      QWidget *parent = nullptr);

    const Service::Draft &draft() const { return _draft; }

private:
    QCoro::Task<std::optional<Refusal>> save();
    void toggleSpec(const QString &spec);

    QStringList _specs;
    Service::Draft _draft;
    QPointer<QWidget> _context;
    QHash<QString, Chip *> _chips;
    QPlainTextEdit *_note;
};

class ServiceDeleteForm : public SheetForm {
    Q_OBJECT
public:
    explicit ServiceDeleteForm(const ServiceContact &contact, QWidget *parent = nullptr);

private:
    QCoro::Task<std::optional<Refusal>> remove();

    QString _id;
};
