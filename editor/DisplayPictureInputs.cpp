/*
 * Equality decides whether the response display paints again, so each field that changes the
 * picture takes part in it.
 */
#include "DisplayPictureInputs.h"

#include <algorithm>

bool DisplayPictureInputs::Band::operator== (const Band& o) const noexcept
{
    return inUse == o.inUse && enabled == o.enabled && handle == o.handle && colour == o.colour
           && curveVersion == o.curveVersion;
}

bool DisplayPictureInputs::operator== (const DisplayPictureInputs& o) const noexcept
{
    if (generation != o.generation || sumVersion != o.sumVersion || hoveredBand != o.hoveredBand
        || colours != o.colours || gainScale != o.gainScale || bands != o.bands
        || hasSpectrum != o.hasSpectrum || numSpectrumPoints != o.numSpectrumPoints)
        return false;

    // Only the first numSpectrumPoints points count; slots past them may hold points from earlier
    // frames. The counts are already equal here.
    const auto end = spectrum.begin() + numSpectrumPoints;
    return std::equal (spectrum.begin(), end, o.spectrum.begin());
}
