#pragma once
// The envelope sheet: a new envelope, money put in or taken out.

#include <QList>

#include "core/data/orvobank.h"
#include "widgets/sheet_form.h"

class ObEnvSheet : public SheetForm {
    Q_OBJECT
public:
    ObEnvSheet(const ObState &state, const QString &name, int direction, QWidget *parent = nullptr);
    const ObEnvDraft &draft() const { return _draft; }

private:
    QCoro::Task<std::optional<Refusal>> send();
    ObEnvDraft _draft;
    QList<ObEnvelope> _envelopes;
    qint64 _free = 0;
};
