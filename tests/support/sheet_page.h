#pragma once
// A shown window that sheets open over: the page host under its older name.

#include "support/page_host.h"

using SheetPage = ShownHost;
