#pragma once
// What a provider's data reads as on screen: data once there is a value (a
// kept value stays data beside a later failure), else the failure, else still
// loading. The one decision; the kit's AsyncView shows it.

#include "core/provider.h"

enum class DataState { Loading, Error, Data };

inline DataState dataState(const ProviderBase &provider)
{
    if (provider.hasValue())
        return DataState::Data;
    return provider.hasError() ? DataState::Error : DataState::Loading;
}
