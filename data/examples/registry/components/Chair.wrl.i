#VRML V2.0 utf8 #Orvane Implementation
# What the VRML component loader reads: the component file's prototype and
# one instance of it.
EXTERNPROTO Chair [
  exposedField SFVec3f    translation
  exposedField SFRotation rotation
  exposedField SFVec3f    scale
  exposedField SFRotation scaleOrientation
  exposedField SFVec3f    center
  field        MFNode     attributes
  field        MFNode     behaviors
] "Chair.wrl#Chair"

Chair { }
