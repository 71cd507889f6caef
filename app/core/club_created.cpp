/*
 * Hands out the current scope's single ClubCreated, built by the factory.
 */
#include "core/club_created.h"

#include "core/scope.h"

ClubCreated &clubCreated()
{
    return Scope::current().single<ClubCreated>([] { return new ClubCreated; });
}
