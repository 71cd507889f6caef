#pragma once
// The running shift's to-do list (GET /api/todo), owned by tasks: the home's
// shift card reads how many checklist items are still unticked.

#include "core/provider.h"

struct Todo {
    qint64 left = 0; // checklist items not ticked yet

    // Throws TypeError for a malformed answer.
    static Todo fromJson(const QJsonValue &answer);
    bool operator==(const Todo &) const = default;
};

// GET /api/todo; disposed when nobody watches it.
Provider<Todo> &todoProvider();
