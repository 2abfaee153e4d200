#pragma once
// What the refresher hands a refreshed datum to, besides controls (which get
// WM_DATAAVAILABLE): the data items implement it, so the link layer need not know them.
class TRefreshTarget
{
public:
    virtual ~TRefreshTarget() = default;
    // Packet is the refresher's buffer for the datum (for a packet: the 32-bit byte count
    // followed by the bytes).
    virtual void UpdateData(void* Packet) = 0;
};
