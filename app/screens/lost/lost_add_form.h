#pragma once
// The forms of the club floor that record what the staff finds in the hall,
// and the small texts every hall page shares. Each form opens over its
// caller's page and returns at once; it posts one request and toasts the
// outcome there.
//
// The found-item form makes its clientId when it opens and keeps it until a
// post succeeds, so a save repeated after a lost answer records the item once.

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/data/hall.h"
#include "widgets/sheet_form.h"

class FloatingField;
class PhotoField;
class PickChips;

// pc2 and guestOr, the hall's shared texts, are the floor data's.

// "🎒 Нашёл вещь": what, where (only without a PC), whose, a comment and a
// photo, posted to POST /api/hall/lost.
class LostForm : public SheetForm {
    Q_OBJECT
public:
    // guest: who probably left it (the PC's last guest); pc fixes the PC and
    // hides the place. onDone runs after a successful post.
    LostForm(QWidget *context, const QString &guest, std::function<void()> onDone, std::optional<int> pc,
             QWidget *parent = nullptr);

    QString clientId() const { return _clientId; }

    // The quick choices under "Где".
    static const QStringList &places();

private:
    QCoro::Task<std::optional<Refusal>> save();

    QPointer<QWidget> _context;
    std::function<void()> _onDone;
    std::optional<int> _pc;
    QString _clientId;
    PhotoField *_photo;
    FloatingField *_what;
    FloatingField *_place = nullptr;
    PickChips *_placeChips = nullptr;
    FloatingField *_guest;
    FloatingField *_note;
};

// Opens the found-item form over context's page and returns at once.
void lostForm(QWidget *context, const QString &guest = {}, std::function<void()> onDone = {},
              std::optional<int> pc = std::nullopt);
