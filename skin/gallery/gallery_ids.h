/*
 * Resource id of the gallery's dialog template, passed to CSkinDialog.
 */
#pragma once
#define IDD_GALLERY 100
