#pragma once
// Registers the ticket windows with the support menu of every child window.
void RegistrarJanelasTickets();
