#ifndef CORE_ENERGYWAVELENGTH_H
#define CORE_ENERGYWAVELENGTH_H

// eV x ångström: a photon's wavelength in ångström is this over its energy in eV.
constexpr double energyWavelengthProduct = 12398.424360387684;

#endif
