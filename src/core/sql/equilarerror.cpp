/*
 * Classifies an EDatabaseError by the server codes it carries. Each predicate scans its own group
 * and is true when any code of that group appears anywhere in Codigos(), not only in first place.
 * The three groups share no code, but one error can carry codes from several groups and answer
 * true to more than one. An error with no codes answers false to all three.
 */
#include "sql/equilarerror.h"

namespace {
// isc_deadlock, isc_update_conflict, isc_lock_conflict, isc_lock_timeout
constexpr qint64 kConflitos[] = {335544336, 335544451, 335544345, 335544510};
// isc_unique_key_violation, isc_no_dup
constexpr qint64 kChaveDuplicada[] = {335544665, 335544349};
// isc_shutdown, isc_conn_lost, isc_network_error, isc_net_connect_err, isc_net_connect_listen_err,
// isc_net_event_connect_err, isc_net_event_listen_err, isc_net_read_err, isc_net_write_err,
// isc_lost_db_connection, isc_att_shutdown
constexpr qint64 kLinkPerdido[] = {335544528, 335544648, 335544721, 335544722, 335544723, 335544724,
                                   335544725, 335544726, 335544727, 335544741, 335544856};
} // namespace

bool EDatabaseError::Conflito() const
{
    for (qint64 c : kConflitos)
        if (m_codigos.contains(c)) return true;
    return false;
}

bool EDatabaseError::ChaveDuplicada() const
{
    for (qint64 c : kChaveDuplicada)
        if (m_codigos.contains(c)) return true;
    return false;
}

bool EDatabaseError::LinkPerdido() const
{
    for (qint64 c : kLinkPerdido)
        if (m_codigos.contains(c)) return true;
    return false;
}
