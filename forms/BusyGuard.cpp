/*
 * Holds the busy flag until OpenDocument returns; a nested call opens nothing.
 */
#include "forms/BusyGuard.h"

#include "services/DiscServices.h"

namespace korimax {

void OpenGuarded(Host& host, Busy& busy, const QString& relative) {
  BusyScope scope(busy);
  if (!scope) return;
  OpenDocument(host, relative);
}

}  // namespace korimax
