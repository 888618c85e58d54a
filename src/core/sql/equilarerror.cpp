#include "sql/equilarerror.h"

namespace {
// isc_deadlock, isc_update_conflict, isc_lock_conflict, isc_lock_timeout
constexpr qint64 kConflitos[] = {335544336, 335544451, 335544345, 335544510};
} // namespace

bool EDatabaseError::Conflito() const
{
    for (qint64 c : kConflitos)
        if (m_codigos.contains(c)) return true;
    return false;
}
