#pragma once
// A component that receives its database connection from its window or data module
// (TSistema::AtribuirConexao hands the main connection to every one it is given).
class TConexao;

class IComConexao {
public:
    virtual ~IComConexao() = default;
    virtual void SetConexao(TConexao* conexao) = 0;
};
