/*
 * Calls each ticket window's Registrar so the support menu can create those windows.
 */
#include "tickets/registrotickets.h"

#include "tickets/tfrmcadredmine.h"
#include "tickets/tfrmpesqredmine.h"
#include "tickets/tfrmredmineinterno.h"

void RegistrarJanelasTickets()
{
    TfrmPesqRedmine::Registrar();
    TfrmCadRedmine::Registrar();
    TfrmRedmineInterno::Registrar();
}
