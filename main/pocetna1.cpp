// Window code lands here.
