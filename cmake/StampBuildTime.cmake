# Writes the header that carries the library's build time, in the form yyyyMMdd-HHmmss (UTC). Run by the build
# whenever one of the library's sources changes, so that an unchanged library keeps its time and nothing is
# compiled again. Arguments: -DIN=<template> -DOUT=<header> -DLUMO_VERSION_STRING=<version>.
string(TIMESTAMP LUMO_COMPILE_TIME "%Y%m%d-%H%M%S" UTC)
configure_file(${IN} ${OUT} @ONLY)
