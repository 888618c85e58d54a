#pragma once
// Classification of a code read at the station, in the order the forms are tried, and the
// normalisation of the manual fields. Pure: no database, no screen.
#include <QString>

struct TConfigEstacao;

enum class TFormaCodigo {
    Ignorado,      // blocked keyboard entry and at most 3 characters: nothing happens
    FichaOperacao, // "OP" + sub-sheet (4) + operation-sheet id (7)
    Injetora,      // moulding-line mode: the whole code is a raw-material sub-sheet id
    Cracha,        // badge
    Talao,         // collective box (10 or 12 characters)
    SubProduto,    // 9 characters
    LayoutCliente, // company "SERAFO": "3" + program (6) + sheet (3) + sub-sheet (2) + 1
    Posicional,    // program / sheet / sub-sheet (/ sector) at configured positions
};

// What a reading posts; the code's form says how it was read, this what it writes.
enum class TTipoLeitura {
    Nenhuma,       // not (yet) a posting: badge, ignored code, refused code
    Ficha,         // a whole sheet (typed or read)
    SubFicha,      // a sub-sheet (typed or read)
    Talao,         // collective box
    SubProduto,
    FichaOperacao, // per-sector operation sheet (and the ticket once its operations are in)
    Injetora,      // moulding line: a raw-material sub-sheet
    FichaCorte,    // cut sheet, read in its own panel
    Parcial,       // partial posting of a sheet by size grid
};

// One reading, parsed once: every posting path receives this value and reads its ticket, ids and
// flags from it.
struct TLeituraCodigo {
    TFormaCodigo Forma = TFormaCodigo::Ignorado;
    TTipoLeitura Tipo = TTipoLeitura::Nenhuma;
    QString Codigo;              // the code as read (untrimmed)
    // LayoutCliente / Posicional: the texts that go to the manual fields (unpadded). For Posicional
    // with a blank code CamposDefinidos is false and the manual fields stay as typed. Once the
    // reading names its ticket (DefinirTicket, or a look-up of the kinds that carry an id), these
    // are the ticket's program (6), sheet (4) and sub-sheet (4) as posted.
    bool CamposDefinidos = false;
    QString Prog, Ficha, SubFicha;
    bool TemSetor = false;       // Posicional: the code reaches the sector position (SelecionarSetor follows)
    // Posicional with TemSetor; Talao: the sector part unless "00" (then empty); FichaOperacao:
    // the operation sheet's own sector, once looked up.
    QString Setor;
    // Numbers inside codes (0 when they do not convert) and the ids a kind carries.
    int CodCxColet = 0;          // Talao
    int IdSubProd = 0;           // SubProduto; Injetora: the sub-product of its raw-material sub-sheet
    int IdFichaOperacao = 0;     // FichaOperacao
    int SubProdMPrimaId = 0;     // Injetora: the raw-material sub-sheet (the whole code)
    int IdFichaCorte = 0;        // FichaCorte
    QString Operacao;            // FichaOperacao: the operation, once looked up
    double Qtde = 0;             // pairs the kind carries (box, sub-product, moulding line), once looked up
    // Flags: SempreSaida, a new exit posting whatever the entry/exit mode (box, sub-product,
    // operation sheet, moulding line, partial); PorSubFicha, posted per sub-sheet.
    bool SempreSaida = false;
    bool PorSubFicha = false;
    // Why the code is refused before any query (its parts cannot name a ticket, or would not fit
    // the database's columns); empty when the reading may go on.
    QString Recusa;

    // The ticket's turn: every posting of one sheet (or one cut sheet) waits for the others.
    QString ChaveFicha() const;
    // The validation's kind: "F", "S", "T" (box), "I" (sub-product), "O" (operation), "FC"; none
    // for the moulding line, which checks its ticket itself.
    QString TipoValidacao() const;
};

class TDecodificador {
public:
    TDecodificador(const TConfigEstacao& cfg) : m_cfg(cfg) {}

    TLeituraCodigo Classificar(const QString& codigo) const;
    // The ticket of a sheet reading from the manual fields (as typed, or as a code filled them):
    // normalised, Tipo Ficha or SubFicha; Recusa when they name no ticket.
    TLeituraCodigo LeituraCampos(const QString& prog, const QString& ficha, const QString& subFicha) const;
    // The kinds that come with their code and no settings to try: each path parses its code here.
    static TLeituraCodigo LerTalao(const QString& codigo);
    static TLeituraCodigo LerSubProduto(const QString& codigo);
    static TLeituraCodigo LerFichaOperacao(const QString& codigo);
    static TLeituraCodigo LerInjetora(const QString& codigo);
    static TLeituraCodigo LerFichaCorte(const QString& codigo);
    // Sets the ticket as posted (normalised the way the manual fields are).
    static void DefinirTicket(TLeituraCodigo& l, const QString& prog, const QString& ficha, const QString& subFicha,
                              bool bloquearSubFicha = false);

    // Sub-string at a 1-based start (below 1 counts as 1); length 0 gives "".
    static QString Trecho(const QString& texto, int inicio, int tamanho);
    // Left-pads with "0" to n characters; never shortens.
    static QString PreencherZeros(const QString& texto, int n);
    // Program / sheet normalisation of the manual fields.
    static QString NormalizarProg(const QString& campo) { return PreencherZeros(campo, 6); }
    static QString NormalizarFicha(const QString& campo) { return PreencherZeros(campo, 4); }
    // "0000" for an empty field or "0".."0000", else padded to 4; always "0000" when blocked.
    static QString NormalizarSubFicha(const QString& campo, bool bloquearSubFicha);
    // Leaving the program / sheet field: pads when the trimmed text is not empty.
    static QString SairCampo(const QString& texto, int n);
    // Number inside a code; 0 when it does not convert.
    static int Numero(const QString& texto);
    static bool SoDigitos(const QString& texto);
    // Program, sheet and sub-sheet as normalised: 6, 4 and 4 digits. Anything else names no ticket.
    static bool TicketValido(const QString& prog, const QString& ficha, const QString& subFicha);

    static QString MensagemCodigoInvalido() { return QStringLiteral("Cód. Barras inválido!"); }
    static QString MensagemFichaNaoEncontrada() { return QStringLiteral("Prog./Ficha não encontrada."); }

private:
    const TConfigEstacao& m_cfg;
};
