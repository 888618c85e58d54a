#pragma once
// Start of the program: the main frame on the station's configuration, and a demonstration
// frame that needs no database (for a first look and for screenshots).
#include <memory>

class TfrmPrinc;

// Builds the frame with its system object and checks the main database, without showing the frame.
// When the station file or the database cannot be used: one error box naming the file or database
// and the cause (also one line on stderr), everything built is freed and the result is null, with
// codigoSaida holding the process's exit code (0 when the database could not be located through
// the discovery server or its choice was cancelled, 1 otherwise). SIGTERM / SIGINT close the box.
std::unique_ptr<TfrmPrinc> CriarFramePrincipal(int* codigoSaida = nullptr);

// A frame with a sample child window and a second one minimised into its placeholder.
std::unique_ptr<TfrmPrinc> CriarFrameDemonstracao();
// After the demonstration frame is shown: the sample window in normal size beside the placeholder.
void ArrumarDemonstracao(TfrmPrinc* frame);
