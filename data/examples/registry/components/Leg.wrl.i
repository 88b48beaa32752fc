#VRML V2.0 utf8 #Orvane Implementation
# What the VRML component loader reads: the component file's prototype and
# one instance of it.
EXTERNPROTO Leg [
  exposedField SFVec3f    translation
  exposedField SFRotation rotation
  exposedField SFVec3f    scale
  exposedField SFRotation scaleOrientation
  exposedField SFVec3f    center
] "Leg.wrl#Leg"

Leg { }
