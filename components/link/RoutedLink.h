#pragma once
// A link object that hands each exchange with the unit to a runner (which makes the call
// somewhere else and waits for it) and answers the questions about the link's state itself.
// The connection gives it out instead of the library's link while an operation wants the
// calling thread free for its events (TLinkWorker::TRouting); the caller sees the same calls
// with the same results, in the same order.

#include "ISerialLink.h"

#include <functional>

using TExchangeRunner = std::function<void(const std::function<void()>& Exchange)>;

class TRoutedLink final : public ISerialLink
{
public:
    // Inner: where the library's link object is kept (it may change while this one lives).
    TRoutedLink(ISerialLink* const* Inner, TExchangeRunner Runner) : m_inner(Inner), m_run(std::move(Runner)) {}

    // Asked of the link's state, without an exchange.
    int GetPort() override { return (*m_inner)->GetPort(); }
    bool SetPort(int Port) override { return (*m_inner)->SetPort(Port); }
    bool Release() override { return (*m_inner)->Release(); }
    bool IsConnected() override { return (*m_inner)->IsConnected(); }
    int GetStatus() override { return (*m_inner)->GetStatus(); }
    bool SelectStandardMode() override { return (*m_inner)->SelectStandardMode(); }
    bool SelectAlternateMode() override { return (*m_inner)->SelectAlternateMode(); }

    // Exchanges with the unit.
    bool Initialize(int Flags) override { return Run([=](ISerialLink* L) { return L->Initialize(Flags); }); }
    bool Connect() override { return Run([](ISerialLink* L) { return L->Connect(); }); }
    bool Disconnect() override { return Run([](ISerialLink* L) { return L->Disconnect(); }); }
    bool ReadData(int Code, void* Buffer) override
    {
        return Run([=](ISerialLink* L) { return L->ReadData(Code, Buffer); });
    }
    bool ReadElement(int Code, void* Buffer, int Row) override
    {
        return Run([=](ISerialLink* L) { return L->ReadElement(Code, Buffer, Row); });
    }
    bool ReadPacket(int Code, void* Buffer, int* Length) override
    {
        return Run([=](ISerialLink* L) { return L->ReadPacket(Code, Buffer, Length); });
    }
    bool WriteVector(int Code, int* Values) override
    {
        return Run([=](ISerialLink* L) { return L->WriteVector(Code, Values); });
    }
    bool WriteData(int Code, int Value) override
    {
        return Run([=](ISerialLink* L) { return L->WriteData(Code, Value); });
    }
    bool WriteElement(int Code, int Row, int Value) override
    {
        return Run([=](ISerialLink* L) { return L->WriteElement(Code, Row, Value); });
    }
    bool WriteMatrixElement(int Code, int Row, int Col, int Value) override
    {
        return Run([=](ISerialLink* L) { return L->WriteMatrixElement(Code, Row, Col, Value); });
    }
    bool WriteVectorRow(int Code, int* Values, int Row) override
    {
        return Run([=](ISerialLink* L) { return L->WriteVectorRow(Code, Values, Row); });
    }
    bool ReadIdentification(void* Buffer) override
    {
        return Run([=](ISerialLink* L) { return L->ReadIdentification(Buffer); });
    }
    bool Configure(int Flags) override { return Run([=](ISerialLink* L) { return L->Configure(Flags); }); }
    bool WriteMemory(int Code, int Address, int Value) override
    {
        return Run([=](ISerialLink* L) { return L->WriteMemory(Code, Address, Value); });
    }
    bool ReadMatrixElement(int Code, void* Buffer, int Row, int Col) override
    {
        return Run([=](ISerialLink* L) { return L->ReadMatrixElement(Code, Buffer, Row, Col); });
    }
    bool ReadMemory(int Code, int Address, void* Buffer) override
    {
        return Run([=](ISerialLink* L) { return L->ReadMemory(Code, Address, Buffer); });
    }

private:
    template <typename F> bool Run(F&& Call)
    {
        bool ok = false;
        ISerialLink* link = *m_inner;
        m_run([&] { ok = Call(link); });
        return ok;
    }

    ISerialLink* const* m_inner;
    TExchangeRunner m_run;
};
