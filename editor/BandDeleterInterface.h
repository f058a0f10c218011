#pragma once

class EQBandInfoComponent;

/** Receives a band panel's request to delete its band; the response display implements it. */
class BandDeleterInterface
{
public:
    virtual ~BandDeleterInterface() = default;
    virtual void deleteBand (EQBandInfoComponent* panel) = 0;
};
